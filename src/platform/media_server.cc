/*
 * Serves admitted audio files over loopback HTTP from a thread that runs its own GLib main loop. A
 * request passes the method check, then the token prefix, path resolution and admission checks,
 * and leaves as headers plus a body sent piece by piece. Admission calls may come from other
 * threads, so the admitted paths and the page origin sit behind one shared mutex, while the token
 * and prefix are fixed before the thread starts. Paths are resolved both when admitted and when
 * requested, so the two sides compare real names. Destruction stops the loop and joins the thread
 * before the loop and context are released.
 */
#include "platform/media_server.h"

#include <fcntl.h>
#include <libsoup/soup.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "platform/media_server_range.h"

namespace tw::platform {
namespace {

// Bytes read and handed to the connection at a time while a file is sent.
constexpr std::size_t kChunkBytes = 256 * 1024;

struct AudioType {
  // Lower case and without the dot, because the lookup lowers the file's extension before
  // comparing.
  std::string_view extension;
  const char* content_type;
};
// The audio files the server will send, with the type it names them by.
constexpr AudioType kAudioTypes[] = {
    {"flac", "audio/flac"}, {"aiff", "audio/aiff"}, {"aif", "audio/aiff"}, {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},   {"m4a", "audio/mp4"},   {"ogg", "audio/ogg"},
};

// Looks only at the last path component, so a dot in a folder name does not count. "a.b/song" has
// no type, nor does ".mp3", whose only dot is its first character, while "Song.MP3" gives
// "audio/mpeg". The result points to static text and is never freed.
const char* audio_type_of(std::string_view path) {
  auto slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return nullptr;
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& t : kAudioTypes) {
    if (t.extension == ext) return t.content_type;
  }
  return nullptr;
}

// Gives the absolute path with links and ".." worked out, or nothing when the path does not exist.
// An embedded NUL is refused first, because realpath would stop at it and resolve a shorter name
// than the one that was asked for.
std::optional<std::string> resolved(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  char* r = realpath(path.c_str(), nullptr);
  if (!r) return std::nullopt;
  std::string out(r);
  std::free(r);
  return out;
}

// The character after the folder must be a slash, or "/a/music" would also take in
// "/a/musical/x.wav". A folder is not within itself. Expects both paths resolved and the folder
// not empty, since folder.back() is read.
bool is_within(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (folder.back() == '/' || path[folder.size()] == '/');
}

// The user's home folders, resolved: a folder holding one of them is never admitted whole.
std::vector<std::string> home_folders() {
  // Both HOME and the account's entry are consulted, as they can differ. When they agree the
  // folder is listed twice, which does not matter to the caller's loop.
  std::vector<std::string> out;
  if (const char* home = std::getenv("HOME")) {
    if (auto r = resolved(home)) out.push_back(*r);
  }
  struct passwd pw;
  struct passwd* found = nullptr;
  // The strings in pw point into this buffer, so it must live until pw_dir has been resolved.
  std::vector<char> buf(16384);
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) {
    if (auto r = resolved(found->pw_dir)) out.push_back(*r);
  }
  return out;
}

// Makes 16 random bytes into 32 hex digits, which need no encoding in an address.
std::string random_token() {
  unsigned char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    // May deliver fewer bytes than asked, so the loop continues from what it has got.
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // No kernel randomness: fall back to GLib's generator rather than serve without a token.
      for (auto& b : bytes) b = static_cast<unsigned char>(g_random_int_range(0, 256));
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    // The high half comes first: the byte 0xAF becomes "af".
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// The slash is included so that the path separators stay readable and are not encoded.
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

// One file being sent: read piece by piece as the connection takes it.
struct Transfer {
  // Owned by this struct and closed with it.
  int fd = -1;
  goffset offset = 0;
  goffset remaining = 0;
  ~Transfer() {
    if (fd >= 0) close(fd);
  }
};

// Appends the next piece of the file to the answer, or completes it. A read that fails
// (the drive went away) cuts the connection so the player sees an error, not a hang.
void send_next(SoupServerMessage* msg, Transfer* t) {
  // Called once by answer to start the body, then after each chunk has been written, so about one
  // piece is held at a time. A file of 716813 bytes goes out as 262144, 262144 and 192525 bytes,
  // and the fourth call completes the body.
  SoupMessageBody* body = soup_server_message_get_response_body(msg);
  if (t->remaining <= 0) {
    soup_message_body_complete(body);
    return;
  }
  std::size_t want = static_cast<std::size_t>(std::min<goffset>(t->remaining, kChunkBytes));
  auto* buf = static_cast<char*>(g_malloc(want));
  ssize_t n;
  do {
    // Reads at an explicit offset, so the position in t is the only one that counts.
    n = pread(t->fd, buf, want, t->offset);
  } while (n < 0 && errno == EINTR);
  // Zero bytes here means the file has become shorter than the length already promised in the
  // headers, so it is treated like a failed read.
  if (n <= 0) {
    g_free(buf);
    // Makes a later call for the same message take the finished path instead of reading again.
    t->remaining = 0;
    if (GSocket* sock = soup_server_message_get_socket(msg)) g_socket_shutdown(sock, TRUE, TRUE, nullptr);
    soup_message_body_complete(body);
    return;
  }
  t->offset += n;
  t->remaining -= n;
  // Hands buf over to the GBytes, which frees it; it must not be freed here. A short read is fine,
  // as only n bytes were counted above.
  soup_message_body_append_bytes(body, g_bytes_new_take(buf, static_cast<gsize>(n)));
}

}  // namespace

// Everything the server thread and the callers share. The thread holds a plain pointer to it, so
// it must outlive the thread.
struct MediaServer::State {
  std::string token;
  std::string origin;
  std::string prefix;  // "/" + token + "/"

  // The thread uses both of these until it is joined; the destructor releases them after that.
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::thread thread;

  // Guards folders, files and page_origin: requests take it shared, changes take it exclusively.
  std::shared_mutex mu;
  std::vector<std::string> folders;  // resolved
  std::set<std::string> files;       // resolved
  std::string page_origin;

  // Expects a resolved path, since the stored entries are resolved and are compared as text.
  bool admitted(const std::string& path) {
    std::shared_lock lock(mu);
    if (files.count(path)) return true;
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& f) { return is_within(path, f); });
  }

  // The file the request names when it may be served, opened; -1 otherwise. `path` is the
  // request's path already decoded by the server (which itself refuses encoded NULs and
  // slashes).
  int open_admitted(const char* path, const char** content_type) {
    std::string_view p(path ? path : "");
    // A path that is just the prefix names no file, so it must be longer than the prefix.
    if (p.size() <= prefix.size() || p.compare(0, prefix.size(), prefix) != 0) return -1;
    // With prefix "/TOKEN/" the request "/TOKEN/music/a.wav" leaves "/music/a.wav".
    std::string decoded(p.substr(prefix.size() - 1));  // keeps the leading "/"

    auto real = resolved(decoded);
    if (!real) return -1;
    *content_type = audio_type_of(*real);
    // The type is judged on the resolved name, so a link named "x.mp3" that leads to a text file
    // is refused.
    if (!*content_type || !admitted(*real)) return -1;
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOFOLLOW refuses
    // a link put in place of the last component since it was resolved.
    int fd = open(real->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return -1;
    struct stat st;
    // The checks were made on a name; make sure the opened file is that name's file, and a
    // regular one (a FIFO or device must never be read).
    char linked[PATH_MAX + 1];
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    // Gives the path of the file really opened, which also shows a parent folder swapped in the
    // meantime. readlink adds no terminator, so the string is built from n, after n < 0 has been
    // ruled out.
    ssize_t n = readlink(self.c_str(), linked, PATH_MAX);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || n < 0 || std::string(linked, n) != *real) {
      close(fd);
      return -1;
    }
    return fd;
  }

  // Runs on the server thread. It owns fd from open_admitted on: each early return closes it, and
  // otherwise the Transfer takes it over.
  void answer(SoupServerMessage* msg, const char* path) {
    const char* method = soup_server_message_get_method(msg);
    // libsoup interns method names, so comparing pointers is enough.
    const bool head = method == SOUP_METHOD_HEAD;
    if (method != SOUP_METHOD_GET && !head) {
      soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
      return;
    }
    const char* content_type = nullptr;
    int fd = open_admitted(path, &content_type);
    if (fd < 0) {
      // Every refusal gives the same status, so the answer does not tell a missing file from one
      // that is not admitted.
      soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
      return;
    }
    struct stat st;
    fstat(fd, &st);
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);

    SoupMessageHeaders* in = soup_server_message_get_request_headers(msg);
    SoupMessageHeaders* out = soup_server_message_get_response_headers(msg);
    soup_message_headers_replace(out, "Accept-Ranges", "bytes");
    soup_message_headers_replace(out, "Cache-Control", "no-store");
    {
      // Held only while the origin is compared and copied into the headers, not while the file is
      // sent.
      std::shared_lock lock(mu);
      const char* asker = soup_message_headers_get_one(in, "Origin");
      if (asker && !page_origin.empty() && page_origin == asker) {
        soup_message_headers_replace(out, "Access-Control-Allow-Origin", page_origin.c_str());
        soup_message_headers_replace(out, "Vary", "Origin");
      }
    }

    const char* range_header = soup_message_headers_get_one(in, "Range");
    ByteRange range = parse_byte_range(range_header ? range_header : "", size);
    if (range.kind == ByteRange::Kind::kUnsatisfiable) {
      close(fd);
      std::string cr = "bytes */" + std::to_string(size);
      soup_message_headers_replace(out, "Content-Range", cr.c_str());
      soup_server_message_set_status(msg, SOUP_STATUS_REQUESTED_RANGE_NOT_SATISFIABLE, nullptr);
      return;
    }
    std::uint64_t first = 0, length = size;
    if (range.kind == ByteRange::Kind::kPart) {
      first = range.first;
      // Both ends are inclusive: 100 to 199 is 100 bytes.
      length = range.last - range.first + 1;
      std::string cr = "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
                       std::to_string(size);
      soup_message_headers_replace(out, "Content-Range", cr.c_str());
      soup_server_message_set_status(msg, SOUP_STATUS_PARTIAL_CONTENT, nullptr);
    } else {
      soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
    }
    soup_message_headers_set_content_type(out, content_type, nullptr);
    soup_message_headers_set_content_length(out, static_cast<goffset>(length));

    SoupMessageBody* body = soup_server_message_get_response_body(msg);
    // HEAD keeps the headers, length included, but sends no body. An empty file also ends here,
    // with nothing to read.
    if (head || length == 0) {
      close(fd);
      soup_message_body_complete(body);
      return;
    }
    // Lets libsoup drop each chunk once it is written; otherwise the whole file would pile up in
    // memory.
    soup_message_body_set_accumulate(body, FALSE);
    auto* t = new Transfer;
    t->fd = fd;
    t->offset = static_cast<goffset>(first);
    t->remaining = static_cast<goffset>(length);
    // Ties the Transfer to the message, so the file is closed when the message goes, even if the
    // client leaves halfway.
    g_object_set_data_full(G_OBJECT(msg), "tw-transfer", t, [](gpointer p) { delete static_cast<Transfer*>(p); });
    g_signal_connect(msg, "wrote-chunk", G_CALLBACK(+[](SoupServerMessage* m, gpointer data) {
                       send_next(m, static_cast<Transfer*>(data));
                     }),
                     t);
    // The first piece has to be pushed here, because the signal fires only after a chunk has been
    // written.
    send_next(msg, t);
  }
};

Result<std::unique_ptr<MediaServer>> MediaServer::start() {
  std::unique_ptr<MediaServer> server(new MediaServer);
  server->state_ = std::make_unique<State>();
  State* s = server->state_.get();
  // Token and prefix must be set before the thread starts, as requests read them without the lock.
  s->token = random_token();
  s->prefix = "/" + s->token + "/";
  s->context = g_main_context_new();
  s->loop = g_main_loop_new(s->context, FALSE);

  // Carries the origin or the failure from the thread back to this function, which waits for it;
  // that is why the lambda may hold a reference to a local.
  std::promise<Result<std::string>> ready;
  auto listening = ready.get_future();
  s->thread = std::thread([s, &ready] {
    // Must come before the server is created and listens, so that its sources attach to this
    // context and its callbacks run on this thread.
    g_main_context_push_thread_default(s->context);
    SoupServer* soup = soup_server_new("server-header", "tunewell", nullptr);
    soup_server_add_handler(
        soup, nullptr,
        +[](SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
          static_cast<State*>(data)->answer(msg, path);
        },
        s, nullptr);
    GError* error = nullptr;
    // Port 0 lets the system pick a free port, which is read back from the server's own address
    // below.
    if (!soup_server_listen_local(soup, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      std::string why = error ? error->message : "unknown error";
      g_clear_error(&error);
      g_object_unref(soup);
      g_main_context_pop_thread_default(s->context);
      ready.set_value(fail("The local audio server could not start: " + why));
      return;
    }
    std::string origin;
    GSList* uris = soup_server_get_uris(soup);
    if (uris) origin = "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    ready.set_value(origin);

    g_main_loop_run(s->loop);

    soup_server_disconnect(soup);
    g_object_unref(soup);
    // Let the closing connections finish their own callbacks before the context goes.
    while (g_main_context_iteration(s->context, FALSE)) {
    }
    g_main_context_pop_thread_default(s->context);
  });
  auto origin = listening.get();
  if (!origin) {
    // The thread has to be joined before server is destroyed on return. Its destructor then finds
    // nothing to join and only releases the loop and context.
    s->thread.join();
    return Error{origin.error()};
  }
  s->origin = *origin;
  return server;
}

MediaServer::~MediaServer() {
  if (!state_) return;
  // Quit from inside the loop: a quit sent before the loop starts running would be lost.
  GSource* quit = g_idle_source_new();
  g_source_set_callback(quit, +[](gpointer loop) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
  }, state_->loop, nullptr);
  // Attaching wakes the context if the loop is waiting, so the join below does not depend on a
  // request coming in.
  g_source_attach(quit, state_->context);
  g_source_unref(quit);
  if (state_->thread.joinable()) state_->thread.join();
  g_main_loop_unref(state_->loop);
  g_main_context_unref(state_->context);
}

const std::string& MediaServer::origin() const { return state_->origin; }

std::string MediaServer::base() const { return state_->origin + "/" + state_->token; }

// Only builds text: it checks neither that the file exists nor that it is admitted, so an address
// may still answer 404.
std::string MediaServer::address_for(std::string_view path) const {
  static const char* hex = "0123456789ABCDEF";
  std::string out = base();
  if (path.empty() || path.front() != '/') out += '/';
  // Taken as unsigned so that bytes above 127 give valid indexes below. A space, 0x20, becomes
  // "%20", and a two-byte UTF-8 letter becomes two escapes.
  for (unsigned char c : path) {
    if (unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool MediaServer::admit_folder(const std::string& path) {
  auto real = resolved(path);
  if (!real) return false;
  struct stat st;
  if (stat(real->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (*real == "/") return false;
  for (const auto& home : home_folders()) {
    // Refuses the home folder and whatever lies above it: with the home "/home/user", "/home" is
    // refused but "/home/user/Music" passes.
    if (home == *real || is_within(home, *real)) return false;
  }
  std::unique_lock lock(state_->mu);
  // Admitting the same folder again succeeds without a second entry.
  if (std::find(state_->folders.begin(), state_->folders.end(), *real) == state_->folders.end()) {
    state_->folders.push_back(*real);
  }
  return true;
}

// Files are kept by resolved name, so admitting one says nothing about its neighbours. Adding it
// twice has no effect.
bool MediaServer::admit_file(const std::string& path) {
  auto real = resolved(path);
  if (!real || !audio_type_of(*real)) return false;
  struct stat st;
  if (stat(real->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::unique_lock lock(state_->mu);
  state_->files.insert(*real);
  return true;
}

// Replaces the former origin; one is held at a time.
void MediaServer::allow_page_origin(std::string origin) {
  std::unique_lock lock(state_->mu);
  state_->page_origin = std::move(origin);
}

Result<MediaServer*> shared_media_server() {
  // Never destroyed: it serves until the process ends, and commands on worker threads may
  // still admit paths while the process exits.
  static std::once_flag once;
  static MediaServer* server = nullptr;
  static std::string* error = nullptr;
  // Runs once even when several threads ask first together; the others wait. A failed start is
  // remembered too, so later calls return the same error without trying again.
  std::call_once(once, [] {
    auto started = MediaServer::start();
    if (started) {
      server = started->release();
    } else {
      error = new std::string(started.error());
    }
  });
  if (!server) return fail(*error);
  return server;
}

}  // namespace tw::platform
