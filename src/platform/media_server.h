#pragma once
// The local audio server: the web view's media engine plays only http(s), file, blob and
// data addresses, so admitted audio files are served over HTTP on 127.0.0.1.
//
// - It listens on a free loopback port, on a thread of its own with its own GLib main
//   context, so it works with or without a GTK main loop.
// - Every address carries a random token made at start; a request without it is 404.
// - It serves only regular files with an audio extension that lie in an admitted folder
//   (at any depth) or are an admitted file, judged on the path after links and ".." are
//   resolved; everything else is 404. "/" and the home folder (or a folder holding it) are
//   never admitted as a whole.
// - Range requests are answered with 206 and the asked bytes, read from the file as they
//   are sent (never the whole file in memory, never mapped: a drive pulled out mid-play
//   ends the answer instead of the process).

#include <memory>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace tw::platform {

class MediaServer {
 public:
  // Starts the server and waits until it listens.
  static Result<std::unique_ptr<MediaServer>> start();
  ~MediaServer();
  MediaServer(const MediaServer&) = delete;
  MediaServer& operator=(const MediaServer&) = delete;

  // "http://127.0.0.1:{port}": what the host's content policy allows for media.
  const std::string& origin() const;
  // The address the web view loads a file by: origin, "/", token, then the absolute path
  // with every byte outside [A-Za-z0-9-._~/] percent-encoded.
  std::string address_for(std::string_view path) const;
  // origin + "/" + token: the interface appends the encoded path.
  std::string base() const;

  // Admits a folder with everything below it, or one audio file. The path is resolved
  // (links, "..") now; false when it does not resolve, is not of the right kind, or is a
  // folder that must never be admitted whole. Safe from any thread.
  bool admit_folder(const std::string& path);
  bool admit_file(const std::string& path);

  // Answers requests from this page origin with Access-Control-Allow-Origin, so the
  // interface may route the audio through its audio graph. Other origins get no such header.
  void allow_page_origin(std::string origin);

  struct State;

 private:
  MediaServer() = default;
  std::unique_ptr<State> state_;
};

// The process's one server, started on first use; fails with the reason it cannot start.
Result<MediaServer*> shared_media_server();

}  // namespace tw::platform
