#include "decoder/TkrDecodeHandle.h"

#include "decoder/TkwDecodeHandle.h"
#include "support/Exceptions.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a sound tells while the index is locked is held back until the lock
// is released: a message box must neither keep other threads out of the
// index nor run a host's window code (which may call the index) under its
// lock. Once released, the sink tells at once, for the life of the handle.
class HeldMessages {
public:
  explicit HeldMessages(const TkwMessageSink& target) : state_(std::make_shared<State>()) { state_->target = target; }
  ~HeldMessages() {
    state_->holding = false;
    for (const auto& [text, caption] : state_->held)
      if (state_->target) state_->target(text.c_str(), caption.c_str());
  }
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  TkwMessageSink Sink() const {
    return [state = state_](const char* text, const char* caption) {
      if (state->holding)
        state->held.emplace_back(text, caption);
      else if (state->target)
        state->target(text, caption);
    };
  }

private:
  struct State {
    bool holding = true;
    std::vector<std::pair<std::string, std::string>> held;
    TkwMessageSink target;
  };
  std::shared_ptr<State> state_;
};

} // namespace

TkrDecodeHandle::TkrDecodeHandle(TkwMessageSink sink) : sink_(std::move(sink)) {}
TkrDecodeHandle::~TkrDecodeHandle() = default;

TkrSoundSet* TkrDecodeHandle::AddSet(std::unique_ptr<TkrSoundSet> set) {
  const std::lock_guard lock(mutex_);
  const std::vector<std::uint32_t>& numbers = set->Numbers();
  for (std::uint32_t number : numbers)
    if (numbers_.Contains(number)) throw TKR_OverlapNumber();
  sets_.reserve(sets_.size() + 1); // nothing below may fail half way
  for (std::size_t i = 0; i < numbers.size(); ++i)
    numbers_.SetAt(numbers[i], Slot{set.get(), i});
  sets_.push_back(std::move(set));
  return sets_.back().get();
}

void TkrDecodeHandle::RemoveSet(const void* set) {
  const std::lock_guard lock(mutex_);
  const auto found = std::find_if(sets_.begin(), sets_.end(), [set](const auto& owned) { return owned.get() == set; });
  if (found == sets_.end()) throw TKR_NotFound();
  for (std::uint32_t number : (*found)->Numbers())
    numbers_.RemoveKey(number);
  sets_.erase(found);
}

void TkrDecodeHandle::AddPath(std::uint32_t number, std::string path) {
  const std::lock_guard lock(mutex_);
  paths_.SetAt(number, std::move(path));
}

bool TkrDecodeHandle::RemovePath(std::uint32_t number) {
  const std::lock_guard lock(mutex_);
  return paths_.RemoveKey(number);
}

std::size_t TkrDecodeHandle::SetCount() const {
  const std::lock_guard lock(mutex_);
  return sets_.size();
}

bool TkrDecodeHandle::Contains(std::uint32_t number) const {
  const std::lock_guard lock(mutex_);
  return paths_.Contains(number) || numbers_.Contains(number);
}

std::unique_ptr<TkwDecodeHandle> TkrDecodeHandle::OpenSound(std::uint32_t number, std::uint32_t flags) const {
  // Told once the lock below is released (destroyed in the reverse order).
  const HeldMessages messages(sink_);
  // Held while the handle is built: the set it is built from cannot be
  // removed half way, and the finished handle no longer needs the set.
  const std::lock_guard lock(mutex_);
  if (const std::string* path = paths_.Find(number)) {
    try {
      return TkwDecodeHandle::Open(path->c_str(), flags, messages.Sink());
    } catch (const TKW_BadFormat&) {
      return nullptr; // the registered file has gone or changed
    } catch (const TKW_CannotOpen&) {
      return nullptr; // it is there but does not open now
    }
  }
  if (const Slot* slot = numbers_.Find(number)) return slot->set->OpenSound(slot->index, flags, messages.Sink());
  throw TKR_BadIndex();
}

TkrIndexEnumerator* TkrDecodeHandle::StartEnumeration() {
  const std::lock_guard lock(mutex_);
  enumerators_.push_back(std::make_unique<TkrIndexEnumerator>());
  return enumerators_.back().get();
}

TkrDecodeHandle::NextResult TkrDecodeHandle::NextNumber(TkrIndexEnumerator* enumerator, std::uint32_t& number) {
  const std::lock_guard lock(mutex_);
  if (!IsEnumeratorLocked(enumerator)) return NextResult::UnknownEnumerator;
  return numbers_.GetNext(enumerator->position, &number) ? NextResult::Number : NextResult::Exhausted;
}

std::uint32_t TkrDecodeHandle::NextNumber(TkrIndexEnumerator* enumerator) {
  std::uint32_t number = 0;
  if (NextNumber(enumerator, number) != NextResult::Number) throw TKR_NoRestIndex();
  return number;
}

bool TkrDecodeHandle::IsEnumeratorLocked(const TkrIndexEnumerator* enumerator) const {
  return std::any_of(enumerators_.begin(), enumerators_.end(),
                     [enumerator](const auto& owned) { return owned.get() == enumerator; });
}

bool TkrDecodeHandle::EndEnumeration(TkrIndexEnumerator* enumerator) {
  const std::lock_guard lock(mutex_);
  return std::erase_if(enumerators_, [enumerator](const auto& owned) { return owned.get() == enumerator; }) != 0;
}
