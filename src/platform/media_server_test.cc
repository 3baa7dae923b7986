/*
 * Exercises range parsing directly and the audio server through real loopback connections. The
 * fixture builds a small tree of files, links and a FIFO, starts a server and admits one folder
 * and one file; the tests then ask for addresses and compare status, headers and body. Requests go
 * through a hand-written socket client, so odd paths reach the server as typed. The last test
 * starts and stops servers without the fixture.
 */
#include "platform/media_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "platform/media_server_range.h"
#include "testing/testing.h"

namespace tw::platform {
namespace {

namespace fs = std::filesystem;

TEST(ByteRanges, OneRangeIsUnderstoodEverythingElseSendsTheWholeFile) {
  using K = ByteRange::Kind;
  struct Case {
    std::string header;
    K kind;
    // Compared only for kPart cases, so the other rows leave them out.
    std::uint64_t first = 0, last = 0;
  } cases[] = {
      {"", K::kWhole},
      {"bytes=0-99", K::kPart, 0, 99},
      {"bytes=10-19", K::kPart, 10, 19},
      {"bytes=100-", K::kPart, 100, 999},
      {"bytes=-50", K::kPart, 950, 999},
      {"bytes=-5000", K::kPart, 0, 999},
      {"bytes=900-5000", K::kPart, 900, 999},
      {"bytes=1000-", K::kUnsatisfiable},
      {"bytes=-0", K::kUnsatisfiable},
      {"bytes=5-2", K::kWhole},
      {"bytes=0-1,5-6", K::kWhole},
      {"items=0-5", K::kWhole},
      {"bytes=a-b", K::kWhole},
  };
  for (const auto& c : cases) {
    // All rows assume a file of 1000 bytes, so its last byte is 999.
    ByteRange r = parse_byte_range(c.header, 1000);
    EXPECT_EQ(r.kind, c.kind) << c.header;
    if (c.kind == K::kPart) {
      EXPECT_EQ(r.first, c.first) << c.header;
      EXPECT_EQ(r.last, c.last) << c.header;
    }
  }
  // An empty file has no first byte, so even an open range from 0 cannot be met.
  EXPECT_EQ(parse_byte_range("bytes=0-", 0).kind, K::kUnsatisfiable);
}

struct Response {
  // Stays 0 when the connection fails or no complete header arrives, so any status check then
  // fails.
  int status = 0;
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;
};

// One request over a plain socket, written byte for byte as given: no client library
// rewrites "..", encodes or normalises the path on its way.
Response request(const std::string& origin, const std::string& method, const std::string& target,
                 const std::string& extra_headers = "") {
  Response out;
  // The port is what follows the last colon of the origin, as the one after "http" comes earlier.
  int port = std::atoi(origin.substr(origin.rfind(':') + 1).c_str());
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return out;
  }
  // "Connection: close" makes the server end the connection after its answer, which is what ends
  // the read loop below. Each extra header must bring its own line ending, because only the
  // closing blank line is added here.
  std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra_headers + "\r\n";
  ssize_t sent = write(fd, req.data(), req.size());
  (void)sent;
  std::string raw;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) raw.append(buf, static_cast<std::size_t>(n));
  close(fd);

  // The first blank line parts headers from body; the body is kept as raw bytes and may hold any
  // value.
  auto head_end = raw.find("\r\n\r\n");
  if (head_end == std::string::npos) return out;
  std::string head = raw.substr(0, head_end);
  out.body = raw.substr(head_end + 4);
  // Takes the three digits after the first space: "HTTP/1.1 206 Partial Content" gives 206.
  out.status = std::atoi(head.substr(head.find(' ') + 1, 3).c_str());
  // pos stays on the line break before the next header, so the status line is skipped. The last
  // header has no break after it and runs to the end of head.
  std::size_t pos = head.find("\r\n");
  while (pos != std::string::npos) {
    std::size_t next = head.find("\r\n", pos + 2);
    std::string line = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
    auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      // A header that appears twice keeps its last value.
      out.headers[name] = value;
    }
    pos = next;
  }
  return out;
}

// The first term repeats every 256 bytes, so i / 251 is added to shift later stretches. Bytes one
// 256 KiB piece apart then differ, by 20 or 21 modulo 256, and a piece sent twice or out of order
// shows up in the comparison.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// Each test gets its own server and tree. Members are destroyed in reverse order, so the server
// stops before dir goes.
class MediaServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = MediaServer::start();
    ASSERT_TRUE(started.ok()) << started.error();
    server = std::move(*started);
    testing::write_file(dir / "music/album/song.wav", content);
    testing::write_file(dir / "music/album/cover.jpg", "jpeg");
    testing::write_file(dir / "music/empty.wav", "");
    testing::write_file(dir / "secret/private.wav", "private");
    testing::write_file(dir / "single/alone.mp3", "alone");
    testing::write_file(dir / "single/sibling.mp3", "sibling");
    // Lies inside the admitted folder by name but resolves to a file outside it.
    fs::create_symlink(dir / "secret/private.wav", dir / "music/escape.wav");
    // Has an audio extension but is not a regular file, so only the file kind can rule it out.
    ASSERT_EQ(mkfifo((dir / "music/pipe.wav").c_str(), 0600), 0);
    ASSERT_TRUE(server->admit_folder((dir / "music").string()));
    ASSERT_TRUE(server->admit_file((dir / "single/alone.mp3").string()));
  }

  // The request target (path only) of a file's address.
  std::string target(const fs::path& p) const { return server->address_for(p.string()).substr(server->origin().size()); }
  // A slash and the token, without a slash at the end; an absolute path can follow it directly.
  std::string token_prefix() const { return server->base().substr(server->origin().size()); }

  testing::TempDir dir;
  std::unique_ptr<MediaServer> server;
  // 716813 bytes, which the server sends in at least three pieces of at most 256 KiB.
  const std::string content = pattern(700 * 1024 + 13);  // several pieces on the wire
};

TEST_F(MediaServerTest, ServesAdmittedAudioWholeAndInRanges) {
  EXPECT_EQ(server->origin().rfind("http://127.0.0.1:", 0), 0u);
  auto whole = request(server->origin(), "GET", target(dir / "music/album/song.wav"));
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.headers["content-type"], "audio/wav");
  EXPECT_EQ(whole.headers["accept-ranges"], "bytes");
  // Compared with EXPECT_TRUE so that a failure prints the size and not the whole content.
  EXPECT_TRUE(whole.body == content) << "got " << whole.body.size() << " bytes";

  auto part = request(server->origin(), "GET", target(dir / "music/album/song.wav"), "Range: bytes=100-199\r\n");
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.headers["content-range"], "bytes 100-199/" + std::to_string(content.size()));
  EXPECT_EQ(part.body, content.substr(100, 100));

  // Starts inside the second piece of the file and leaves 416813 bytes, so a ranged answer also
  // has to continue over several reads.
  auto tail = request(server->origin(), "GET", target(dir / "music/album/song.wav"), "Range: bytes=300000-\r\n");
  EXPECT_EQ(tail.status, 206);
  EXPECT_TRUE(tail.body == content.substr(300000));

  auto past = request(server->origin(), "GET", target(dir / "music/album/song.wav"), "Range: bytes=99999999-\r\n");
  EXPECT_EQ(past.status, 416);
  EXPECT_EQ(past.headers["content-range"], "bytes */" + std::to_string(content.size()));

  auto head = request(server->origin(), "HEAD", target(dir / "music/album/song.wav"));
  EXPECT_EQ(head.status, 200);
  // HEAD announces the full length although no body follows.
  EXPECT_EQ(head.headers["content-length"], std::to_string(content.size()));
  EXPECT_TRUE(head.body.empty());

  auto empty = request(server->origin(), "GET", target(dir / "music/empty.wav"));
  EXPECT_EQ(empty.status, 200);
  EXPECT_TRUE(empty.body.empty());

  // Admitted by itself and not through a folder.
  auto alone = request(server->origin(), "GET", target(dir / "single/alone.mp3"));
  EXPECT_EQ(alone.status, 200);
  EXPECT_EQ(alone.body, "alone");
  EXPECT_EQ(alone.headers["content-type"], "audio/mpeg");
}

TEST_F(MediaServerTest, AnythingNotAdmittedIsNotFound) {
  const std::string music = (dir / "music").string();
  const std::string t = token_prefix();
  // As long as the real prefix, so it is the comparison of characters that must refuse it, not the
  // length.
  const std::string wrong = "/" + std::string(t.size() - 1, '0');
  const std::string cases[] = {
      target(dir / "secret/private.wav"),                          // never admitted
      target(dir / "single/sibling.mp3"),                          // beside an admitted file
      target(dir / "music/album/cover.jpg"),                       // not audio
      target(dir / "music/escape.wav"),                            // a link out of the folder
      target(dir / "music/pipe.wav"),                              // not a regular file
      target(dir / "music/missing.wav"),
      t + music + "/../secret/private.wav",                        // ".." as written
      t + music + "/%2E%2E/secret/private.wav",                    // ".." encoded
      t + music + "%2F..%2Fsecret%2Fprivate.wav",
      t + music + "/album/song.wav%00.jpg",
      wrong + music + "/album/song.wav",                           // wrong token
      music + "/album/song.wav",                                   // no token
      t.substr(0, t.size() - 1),
  };
  for (const auto& c : cases) {
    int status = request(server->origin(), "GET", c).status;
    // The HTTP library itself answers 400 to encoded slashes and NULs; either way nothing is sent.
    EXPECT_TRUE(status == 404 || status == 400) << c << " answered " << status;
  }
  // Encoded dots alone do get past the HTTP library, so here the server's own check has to answer,
  // and the status is exact.
  EXPECT_EQ(request(server->origin(), "GET", t + music + "/%2E%2E/secret/private.wav").status, 404);
  // The address itself is valid, so only the method can be the reason for the refusal.
  EXPECT_EQ(request(server->origin(), "POST", target(dir / "music/album/song.wav")).status, 405);
}

TEST_F(MediaServerTest, NeverAdmitsTheRootOrAHomeFolderWhole) {
  const std::string home = std::getenv("HOME");
  EXPECT_FALSE(server->admit_folder("/"));
  EXPECT_FALSE(server->admit_folder(home));
  // Resolves to the home folder, so another spelling does not help.
  EXPECT_FALSE(server->admit_folder(home + "/."));
  // The parent is refused because the home folder lies within it.
  EXPECT_FALSE(server->admit_folder(fs::path(home).parent_path().string()));
  EXPECT_FALSE(server->admit_folder((dir / "missing").string()));
  // A file is not accepted as a folder, even one already admitted as a file.
  EXPECT_FALSE(server->admit_folder((dir / "single/alone.mp3").string()));
  // The cover fails on its extension, the FIFO passes that test but fails as not regular, and the
  // folder has no extension at all.
  EXPECT_FALSE(server->admit_file((dir / "music/album/cover.jpg").string()));
  EXPECT_FALSE(server->admit_file((dir / "music/pipe.wav").string()));
  EXPECT_FALSE(server->admit_file((dir / "music").string()));
  // A folder inside the home folder is fine.
  EXPECT_TRUE(server->admit_folder((dir / "secret").string()));
  // The fixture leaves this file unadmitted; admission is looked up at each request, so it is
  // served as soon as its folder is added.
  EXPECT_EQ(request(server->origin(), "GET", target(dir / "secret/private.wav")).status, 200);
}

TEST_F(MediaServerTest, AdmittedThroughALinkServesTheTarget) {
  fs::create_directory_symlink(dir / "secret", dir / "shortcut");
  // The server stores the folder the link leads to, not the link's own name.
  ASSERT_TRUE(server->admit_folder((dir / "shortcut").string()));
  // The address still names the link. It is resolved again at the request and so meets the stored
  // folder.
  auto via_link = request(server->origin(), "GET", target(dir / "shortcut/private.wav"));
  EXPECT_EQ(via_link.status, 200);
  EXPECT_EQ(via_link.body, "private");
}

TEST_F(MediaServerTest, AddressesEncodeEveryUnusualByte) {
  const std::string odd = (dir / "music/Ünïcode #1 & 50%?.wav").string();
  testing::write_file(odd, "odd");
  std::string address = server->address_for(odd);
  // Only the part after the token is looked at, since the origin and token are not encoded.
  std::string tail = address.substr(server->base().size());
  // 0xC3 is the first UTF-8 byte of both accented letters, so finding it would mean a raw byte was
  // left in. The percent sign is not searched for, as every escape starts with one.
  EXPECT_EQ(tail.find_first_of(" #&?\xC3"), std::string::npos) << tail;
  EXPECT_NE(tail.find("%C3%9Cn%C3%AFcode%20%231%20%26%2050%25%3F.wav"), std::string::npos) << tail;
  // Sends the address back to the server, which shows that decoding returns the very name the file
  // was written under.
  auto r = request(server->origin(), "GET", address.substr(server->origin().size()));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "odd");
}

TEST_F(MediaServerTest, CrossOriginHeaderOnlyForThePageOrigin) {
  server->allow_page_origin("tunewell://localhost");
  auto page = request(server->origin(), "GET", target(dir / "music/album/song.wav"),
                      "Origin: tunewell://localhost\r\nRange: bytes=0-0\r\n");
  EXPECT_EQ(page.headers["access-control-allow-origin"], "tunewell://localhost");
  auto other = request(server->origin(), "GET", target(dir / "music/album/song.wav"),
                       "Origin: https://example.com\r\nRange: bytes=0-0\r\n");
  // Counted and not read with [], which would create the entry.
  EXPECT_EQ(other.headers.count("access-control-allow-origin"), 0u);
}

TEST(MediaServerLife, StartsAndStopsCleanly) {
  // Each server is destroyed right after it starts, perhaps before its loop is running. If that
  // quit were lost, the join in the destructor would hang here.
  for (int i = 0; i < 3; ++i) {
    auto server = MediaServer::start();
    ASSERT_TRUE(server.ok());
    EXPECT_NE((*server)->base().find((*server)->origin()), std::string::npos);
  }
  // Both are alive at once, so they cannot share a port.
  auto a = MediaServer::start(), b = MediaServer::start();
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_NE((*a)->base(), (*b)->base()) << "every start makes its own port and token";
}

}  // namespace
}  // namespace tw::platform
