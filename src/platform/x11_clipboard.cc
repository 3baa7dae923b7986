/*
 * Reads and owns the X11 CLIPBOARD selection as text. read_clipboard_text() has the current owner
 * put its text in a property of a throwaway window and collects it from there, whole or in parts.
 * ClipboardOwner::take() starts a detached thread with its own X connection, where Server claims
 * the selection and answers other programs until one of them takes over. That thread and the
 * ClipboardOwner meet only in State, through which the text can be changed while it is being
 * served.
 */
#include "platform/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/x11_errors.h"
#include "platform/x11_windows.h"

namespace tw::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A Latin-1 byte is its own code point, so those from 0x80 up need exactly two bytes: 0xE9 (é)
// becomes 0xC3 0xA9.
std::string latin1_to_utf8(const std::string& in) {
  std::string out;
  for (unsigned char c : in) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Characters beyond Latin-1 (and broken sequences) become "?".
std::string utf8_to_latin1(const std::string& in) {
  std::string out;
  for (std::size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    // The lead byte's high bits give the number of bytes that follow: 110 means one, 1110 two,
    // 11110 three. A stray continuation byte gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text is caught here, before the loop below could read
    // past it.
    if (extra < 0 || (extra > 0 && i + extra >= in.size())) {
      out += '?';
      ++i;
      continue;
    }
    // Keeps the lead byte's payload: five, four or three bits for one, two or three following
    // bytes. For 0xC3 0xA9 that is 3, then 3 << 6 | 0x29 = 0xE9.
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char n = static_cast<unsigned char>(in[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (n & 0x3F);
    }
    out += ok && cp <= 0xFF ? static_cast<char>(cp) : '?';
    // A broken sequence moves on by one byte, so a good character right behind it survives. A
    // sound one is skipped whole: the three bytes of € yield a single "?".
    i += ok ? extra + 1 : 1;
  }
  return out;
}

// Waits for an event of `type` on `window`, reading the connection as it goes.
bool wait_event(Display* d, Window window, int type, XEvent* event, Clock::time_point deadline) {
  for (;;) {
    // Takes only the matching event and leaves others queued. It comes before the deadline test,
    // so an event already here is found even with no time left.
    if (XCheckTypedWindowEvent(d, window, type, event)) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    // Sleeps at most 10 ms at a time, so the queue is looked at again even if the socket stays
    // silent.
    poll(&fd, 1, static_cast<int>(std::min<long long>(left, 10)));
  }
}

struct Property {
  Atom type = None;
  int format = 0;
  std::string bytes;
};

Property take_property(Display* d, Window window, Atom property) {
  Property out;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts units of four bytes and is large enough to fetch the value in one call. True
  // deletes the property once read, which is also the owner's signal to send the next part of a
  // long text.
  if (XGetWindowProperty(d, window, property, 0, 0x1FFFFFFF, True, AnyPropertyType, &out.type, &out.format,
                         &count, &after, &data) == Success &&
      data) {
    // Xlib hands out 32-bit items as C longs, eight bytes each on 64-bit Linux, so format / 8
    // would come up short.
    const std::size_t unit = out.format == 32 ? sizeof(long) : out.format / 8;
    out.bytes.assign(reinterpret_cast<char*>(data), count * unit);
  }
  if (data) XFree(data);
  return out;
}

}  // namespace

// Gives nothing when the clipboard has no owner, the owner refuses or is late, or the answer is
// neither UTF8_STRING nor STRING. An empty text from the owner is still a text.
std::optional<std::string> read_clipboard_text(XConnection& x, std::chrono::milliseconds wait) {
  Display* d = x.display();
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom incr = XInternAtom(d, "INCR", False);
  const Atom property = XInternAtom(d, "TUNEWELL_CLIPBOARD", False);
  if (XGetSelectionOwner(d, clipboard) == None) return std::nullopt;

  Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  // Selected before the request goes out, so that no property change is missed. SelectionNotify
  // arrives without a mask.
  XSelectInput(d, window, PropertyChangeMask);
  XConvertSelection(d, clipboard, utf8, property, window, CurrentTime);
  XFlush(d);

  std::optional<std::string> text;
  XEvent event;
  // A reply that names no property is the owner's refusal.
  if (wait_event(d, window, SelectionNotify, &event, Clock::now() + wait) && event.xselection.property != None) {
    Property first = take_property(d, window, property);
    if (first.type == incr) {
      // Sent in parts: each part arrives as a new value of the property, an empty one last.
      std::string all;
      bool done = false;
      while (!done) {
        // The wait starts anew for each part, so a long text may take longer than `wait` in all.
        // If a part is late, `text` stays unset and the parts gathered so far are dropped.
        if (!wait_event(d, window, PropertyNotify, &event, Clock::now() + wait)) break;
        if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue) continue;
        Property part = take_property(d, window, property);
        if (part.bytes.empty()) {
          done = true;
          if (part.type == utf8) text = all;
          else if (part.type == XA_STRING) text = latin1_to_utf8(all);
        } else {
          all += part.bytes;
        }
      }
    } else if (first.type == utf8) {
      text = first.bytes;
    } else if (first.type == XA_STRING) {
      text = latin1_to_utf8(first.bytes);
    }
  }
  XDestroyWindow(d, window);
  XSync(d, False);
  return text;
}

// Held by shared pointer on the serving thread, so it lasts as long as that thread needs it. `mu`
// guards `text` alone; the two atomics are read and written without it.
struct ClipboardOwner::State {
  std::mutex mu;
  std::string text;
  std::atomic<bool> owns{false};
  std::atomic<std::uint64_t> fetches{0};
};

namespace {

// A text sent in parts (INCR) to one requestor.
struct Transfer {
  Window requestor;
  Atom property;
  Atom type;
  std::string bytes;
  // Bytes of `bytes` already written; the next part starts here.
  std::size_t sent = 0;
  bool finished = false;  // the last, empty part has been written
};

// Lives on the serving thread alone. take() must succeed before serve() is called, and the
// connection must outlive the object, whose destructor still uses it.
class Server {
 public:
  Server(Display* d, std::shared_ptr<ClipboardOwner::State> state) : d_(d), state_(std::move(state)) {
    clipboard_ = XInternAtom(d, "CLIPBOARD", False);
    utf8_ = XInternAtom(d, "UTF8_STRING", False);
    targets_ = XInternAtom(d, "TARGETS", False);
    timestamp_ = XInternAtom(d, "TIMESTAMP", False);
    incr_ = XInternAtom(d, "INCR", False);
    // Both limits count units of four bytes, and the extended one is 0 when the server lacks it.
    // The 1024 bytes taken off leave room for the request's header: a limit of 65535 units gives
    // 262140 - 1024 = 261116 bytes a part.
    long longest = XExtendedMaxRequestSize(d) ? XExtendedMaxRequestSize(d) : XMaxRequestSize(d);
    chunk_ = std::min<std::size_t>(256 * 1024, static_cast<std::size_t>(longest) * 4 - 1024);
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, window_, PropertyChangeMask);
  }
  ~Server() { XDestroyWindow(d_, window_); }

  // Takes the selection with a server time (a zero-length property change yields one).
  bool take() {
    const Atom stamp = XInternAtom(d_, "TUNEWELL_STAMP", False);
    XChangeProperty(d_, window_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(d_);
    XEvent event;
    if (!wait_event(d_, window_, PropertyNotify, &event, Clock::now() + std::chrono::seconds(1))) return false;
    time_ = event.xproperty.time;
    XSetSelectionOwner(d_, clipboard_, window_, time_);
    // Setting the owner reports no result, and the server ignores a claim older than the current
    // one, so it is asked who owns the selection now.
    return XGetSelectionOwner(d_, clipboard_) == window_;
  }

  // Answers requests until another program takes the clipboard.
  void serve() {
    XEvent event;
    while (state_->owns) {
      // Drained before polling: events Xlib has already read no longer show on the socket.
      while (XPending(d_)) {
        XNextEvent(d_, &event);
        if (event.type == SelectionClear && event.xselectionclear.selection == clipboard_) {
          state_->owns = false;
        } else if (event.type == SelectionRequest) {
          answer(event.xselectionrequest);
        } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
          // Comes for this window's own properties as well; next_part() ignores those that belong
          // to no transfer.
          next_part(event.xproperty.window, event.xproperty.atom);
        }
      }
      if (!state_->owns) break;
      pollfd fd{ConnectionNumber(d_), POLLIN, 0};
      poll(&fd, 1, 100);
    }
  }

 private:
  void answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = d_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Stays None, which tells the requestor no, unless a branch below writes the property.
    reply.property = None;
    // Obsolete requestors name no property; the target's name then serves as one.
    const Atom property = request.property == None ? request.target : request.property;
    if (request.selection == clipboard_) {
      if (request.target == targets_) {
        // Format 32 data is passed as longs, whatever their size, hence the array type.
        long atoms[] = {static_cast<long>(targets_), static_cast<long>(utf8_), static_cast<long>(XA_STRING),
                        static_cast<long>(timestamp_)};
        XChangeProperty(d_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms), 4);
        reply.property = property;
      } else if (request.target == timestamp_) {
        // The server time at which take() claimed the selection.
        long stamp = static_cast<long>(time_);
        XChangeProperty(d_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&stamp), 1);
        reply.property = property;
      } else if (request.target == utf8_ || request.target == XA_STRING) {
        std::string bytes;
        {
          // Held only while the text is copied or converted, so replace() never waits for X
          // requests.
          std::lock_guard lock(state_->mu);
          bytes = request.target == utf8_ ? state_->text : utf8_to_latin1(state_->text);
        }
        send_text(request.requestor, property, request.target, std::move(bytes));
        reply.property = property;
        // Counts answers with text; one sent in parts counts once, when it begins.
        state_->fetches++;
      }
    }
    // Sent after the property is written, since the requestor reads it on this event.
    XSendEvent(d_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(d_);
  }

  void send_text(Window requestor, Atom property, Atom type, std::string bytes) {
    if (bytes.size() <= chunk_) {
      XChangeProperty(d_, requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      return;
    }
    // Must precede the INCR value: the requestor's deletion of it calls for the first part and
    // would otherwise go unseen.
    XSelectInput(d_, requestor, PropertyChangeMask);
    long size = static_cast<long>(bytes.size());
    XChangeProperty(d_, requestor, property, incr_, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&size),
                    1);
    transfers_.push_back(Transfer{requestor, property, type, std::move(bytes)});
  }

  // The requestor took the last part: write the next one (an empty one ends the text).
  void next_part(Window requestor, Atom property) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
    if (it == transfers_.end()) return;
    // This deletion was of the empty part, so the requestor has everything.
    if (it->finished) {
      transfers_.erase(it);
      return;
    }
    // Zero once all is sent, which writes the empty part. With parts of 262144 bytes, a text of
    // 600000 goes out as 262144, 262144, 75712 and 0.
    const std::size_t n = std::min(chunk_, it->bytes.size() - it->sent);
    XChangeProperty(d_, requestor, property, it->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(it->bytes.data() + it->sent), static_cast<int>(n));
    it->sent += n;
    if (n == 0) it->finished = true;
    XFlush(d_);
  }

  Display* d_;
  std::shared_ptr<ClipboardOwner::State> state_;
  Window window_ = 0;
  Time time_ = CurrentTime;
  Atom clipboard_, utf8_, targets_, timestamp_, incr_;
  std::size_t chunk_ = 0;
  std::vector<Transfer> transfers_;
};

}  // namespace

// Blocks until the thread knows whether it owns the clipboard. Null means that the thread could
// not start, the display could not be opened or the claim failed.
std::shared_ptr<ClipboardOwner> ClipboardOwner::take(std::string text) {
  auto state = std::make_shared<State>();
  state->text = std::move(text);
  std::promise<bool> taken;
  auto answer = taken.get_future();
  try {
    std::thread([state, taken = std::move(taken)]() mutable {
      Display* d = XOpenDisplay(nullptr);
      if (!d) {
        taken.set_value(false);
        return;
      }
      quiet_x_errors(d);
      {
        Server server(d, state);
        const bool ok = server.take();
        // Set before the caller is woken, so owns() is not false merely because the thread is
        // behind; serve() also needs it to enter its loop.
        state->owns = ok;
        taken.set_value(ok);
        if (ok) server.serve();
      }
      // The inner scope has destroyed the Server and its window by now, while the connection was
      // open. XSync brings in errors still under way before forget_x_errors() and the close.
      XSync(d, False);
      forget_x_errors(d);
      XCloseDisplay(d);
    }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  if (!answer.get()) return nullptr;
  return std::shared_ptr<ClipboardOwner>(new ClipboardOwner(state));
}

bool ClipboardOwner::owns() const { return state_->owns; }

std::uint64_t ClipboardOwner::fetches() const { return state_->fetches; }

// Later requests get the new text without the selection being claimed again. A transfer in parts
// already begun goes on with its own copy of the old one.
void ClipboardOwner::replace(std::string text) {
  std::lock_guard lock(state_->mu);
  state_->text = std::move(text);
}

}  // namespace tw::platform
