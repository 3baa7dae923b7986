#pragma once
// The X11 CLIPBOARD as text. A program holds the clipboard by owning the CLIPBOARD selection
// and answering other programs' requests for it, so a text put there needs a live owner:
// each ClipboardOwner answers from a thread with its own display connection until another
// program (or another ClipboardOwner) takes the clipboard.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tw::platform {

class XConnection;

// The clipboard's text as UTF-8: asks its owner for UTF8_STRING (STRING answers are read
// as Latin-1). None when the clipboard is empty, holds no text, or the owner does not
// answer within `wait`; a long text sent in parts may take longer, within `wait` per part.
std::optional<std::string> read_clipboard_text(XConnection& x, std::chrono::milliseconds wait);

class ClipboardOwner {
 public:
  // Takes the clipboard with `text` (UTF-8), served as UTF8_STRING, STRING and TARGETS.
  // None when no display opens or the selection could not be taken.
  static std::shared_ptr<ClipboardOwner> take(std::string text);
  // The owner keeps serving after this handle is gone, until the clipboard is taken.

  // Still the clipboard's owner: nothing else has taken it since.
  bool owns() const;
  // How many requests for the text (not for the list of targets) were answered so far.
  std::uint64_t fetches() const;
  // Serves `text` from now on, keeping the clipboard.
  void replace(std::string text);

  struct State;

 private:
  explicit ClipboardOwner(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

}  // namespace tw::platform
