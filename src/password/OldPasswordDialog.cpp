/*
 * Asks for an archive's old password in a dialog. OnInit keeps the view and shows the archive
 * path. An OK click (id 1) passes the typed text to isRight_ and ends the dialog with 1 when it is
 * right; otherwise a message is shown and the dialog stays open. Cancel (id 2) and closing end it
 * with 0.
 */
#include "password/OldPasswordDialog.h"

#include "password/TkrPasswordChanger.h"
#include "password/resources/resource.h"

OldPasswordDialog::OldPasswordDialog(std::string archivePath, bool hidden,
                                     std::function<bool(std::string_view)> isRight)
    : archivePath_(std::move(archivePath)), hidden_(hidden), isRight_(std::move(isRight)) {}

void OldPasswordDialog::OnInit(DialogView& view) {
  // view_ is set only here, so OnCommand, OnClose and OnActivate must not run before OnInit.
  view_ = &view;
  view.SetText(IDC_ARCHIVE_INFO, "ファイル名:  " + archivePath_);
  view.SetPasswordMask(IDC_OLD_PASSWORD, hidden_);
  view.SetFocus(IDC_OLD_PASSWORD);
}

void OldPasswordDialog::OnCommand(int id, int code) {
  // Only clicks count; other notification codes from the same controls are ignored.
  if (code != kClicked) return;
  if (id == 2) {
    view_->EndDialog(0);
    return;
  }
  if (id != 1) return;
  const std::string typed = view_->Text(IDC_OLD_PASSWORD);
  // With no isRight_ function every try counts as wrong, so the dialog can then end only through
  // cancel or close.
  if (isRight_ && isRight_(typed)) {
    view_->EndDialog(1);
    return;
  }
  view_->ShowMessage("パスワードが違います", TkrPasswordChanger::kCaption, kMessageOk);
  view_->SetFocus(IDC_OLD_PASSWORD);
}

void OldPasswordDialog::OnClose() { view_->EndDialog(0); }

void OldPasswordDialog::OnActivate(bool active, bool) {
  if (active) view_->SetFocus(IDC_OLD_PASSWORD);
}
