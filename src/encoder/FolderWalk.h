// The folders a walk of a tree is inside, from its top down to the one being
// listed. Links to folders are followed, but never into a folder the walk is
// already inside (that would repeat the tree forever), nor into the folder
// the outputs go to (the walk would meet its own outputs and create folders
// inside them without end).
#pragma once

#include "platform/Files.h"

#include <string>
#include <vector>

class FolderWalk {
public:
  enum class Refusal { None, AlreadyInside, OutputFolder };

  // One folder of the walk, entered for the scope of this object.
  class Step {
  public:
    // `outputFolder` is where the files of `folder` go; at the top of a walk
    // it is remembered as the folder no later step may enter.
    Step(FolderWalk& walk, const std::string& folder, const std::string& outputFolder);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    // Why the folder is not walked, or None.
    Refusal refusal() const { return refusal_; }

  private:
    FolderWalk& walk_;
    Refusal refusal_ = Refusal::None;
    bool entered_ = false;
  };

  bool Walking() const { return !path_.empty(); }

private:
  std::vector<plat::FolderId> path_;
  plat::FolderId output_;
  bool hasOutput_ = false;
};
