// The track-file commands as the interface reaches them: through the dispatcher, with JSON
// arguments, answers and refusals.
#include "track_files/commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <mutex>

#include <libsoup/soup.h>

#include "app/command_set.h"
#include "platform/media_server.h"
#include "lib/thread_pool.h"
#include "testing/commands.h"
#include "testing/testing.h"
#include "track_files/path_checks.h"
#include "track_files/test_fixtures.h"

namespace tw::track_files {
namespace {

namespace fs = std::filesystem;

using tw::testing::RecordingHost;

// Gives each test its own dispatcher over the program's full command set, its own recording host
// and its own folder. The audio server and the path opener belong to the whole process, so what a
// test does to those can outlast it.
class TrackFileCommands : public ::testing::Test {
 protected:
  // Calls as the window "main", with the recording host in the context, so events sent by a
  // command end up in host.events. The result comes back directly, refusals included.
  Result<Json> call(std::string_view name, const Json& args) {
    return tw::testing::call_command(dispatcher, name, args, CommandContext{"main", &host});
  }
  std::string at(const std::string& rel) const { return (dir / rel).string(); }

  // Declared before the dispatcher that is given it, because members are built in order and
  // destroyed in reverse.
  PoolExecutor executor;
  Dispatcher dispatcher{program_commands(), executor, nullptr};
  RecordingHost host;
  testing::TempDir dir;
};

TEST_F(TrackFileCommands, AllThirteenAreRegistered) {
  for (const char* name : {"paths_exist", "in_icloud", "paths_mtime", "open_path", "read_audio", "allow_media",
                           "list_folders", "list_folder", "index_place", "mounted_volumes", "volume_of",
                           "type_icon", "file_icons"}) {
    EXPECT_NE(dispatcher.table().find(name), nullptr) << name;
  }
}

TEST_F(TrackFileCommands, ArgumentsAreRefusedBeforeAnyWork) {
  // The interface receives these texts as they are, so the whole message is compared. The
  // read_audio row shows that one bad element refuses the entire list, even after a good one.
  struct Case {
    std::string command;
    Json args;
    std::string error;
  } cases[] = {
      {"index_place", Json::object(),
       "invalid args `path` for command `index_place`: command index_place missing required key path"},
      {"paths_exist", Json{{"paths", "/music/a.wav"}},
       "invalid args `paths` for command `paths_exist`: invalid type: string \"/music/a.wav\", expected a sequence"},
      {"read_audio", Json{{"paths", {"/a.wav", 3}}},
       "invalid args `paths` for command `read_audio`: invalid type: integer `3`, expected a string"},
      {"list_folders", Json{{"paths", Json::object()}},
       "invalid args `paths` for command `list_folders`: invalid type: map, expected a sequence"},
      {"open_path", Json{{"path", nullptr}},
       "invalid args `path` for command `open_path`: invalid type: null, expected a string"},
      {"volume_of", Json{{"path", Json::array()}},
       "invalid args `path` for command `volume_of`: invalid type: sequence, expected a string"},
      {"type_icon", Json::object(),
       "invalid args `ext` for command `type_icon`: command type_icon missing required key ext"},
  };
  for (const auto& c : cases) {
    auto r = call(c.command, c.args);
    ASSERT_FALSE(r.ok()) << c.command;
    EXPECT_EQ(r.error(), c.error);
  }
  // Commands may send events from a pool thread, so the list is read under the host's lock.
  std::lock_guard lock(host.mu);
  EXPECT_TRUE(host.events.empty()) << "no scan started";
}

TEST_F(TrackFileCommands, PerPathAnswersAreAlignedWithTheInput) {
  // A name ending in a slash makes a folder. The hidden .b.wav.icloud is the placeholder that
  // stands for b.wav when its content is not on this disk.
  fixtures::make_tree(dir.path(), {"a.wav", "folder/", ".b.wav.icloud"});
  fixtures::set_mtime(dir / "a.wav", 1'700'000'000);
  // b.wav itself is not there, so it answers false for existing but true for iCloud. The repeated
  // a.wav must be answered twice.
  Json paths = {at("a.wav"), at("b.wav"), at("folder"), at("a.wav")};
  EXPECT_EQ(*call("paths_exist", {{"paths", paths}}), Json::parse("[true,false,true,true]"));
  EXPECT_EQ(*call("in_icloud", {{"paths", paths}}), Json::parse("[false,true,false,false]"));
  // The folder exists, as the first check shows, yet it gets null here because times are given for
  // files only.
  EXPECT_EQ(*call("paths_mtime", {{"paths", paths}}), Json::parse("[1700000000,null,null,1700000000]"));
  for (const char* name : {"paths_exist", "in_icloud", "paths_mtime", "read_audio"}) {
    EXPECT_EQ(*call(name, {{"paths", Json::array()}}), Json::array()) << name;
  }
  // No paths give an empty value of each command's usual shape: an object here, a count of 0 for
  // allow_media and arrays for those above.
  EXPECT_EQ(*call("list_folders", {{"paths", Json::array()}}), Json::object());
  EXPECT_EQ(*call("allow_media", {{"paths", Json::array()}}), Json(0));
}

TEST_F(TrackFileCommands, ListingCommands) {
  fixtures::make_tree(dir.path(), {"m/a.wav", "m/sub/b.wav", "empty/"});
  auto one = call("list_folder", {{"path", at("m")}});
  ASSERT_TRUE(one.ok());
  ASSERT_EQ(one->size(), 2u);
  // The listing goes down into subfolders, and the file directly in m comes before the one in
  // m/sub.
  EXPECT_EQ((*one)[1]["path"], at("m/sub/b.wav"));
  // A local file has no cloud key in a listing, whereas read_audio writes it out as false.
  EXPECT_FALSE((*one)[0].contains("cloud"));

  auto missing = call("list_folder", {{"path", at("nope")}});
  ASSERT_FALSE(missing.ok());
  // This message starts with the path, while index_place reports the same failure without it.
  EXPECT_EQ(missing.error(), at("nope") + ": No such file or directory (os error 2)");

  auto many = call("list_folders", {{"paths", {at("m"), at("empty"), at("nope")}}});
  ASSERT_TRUE(many.ok());
  // The folder that cannot be listed is left out without failing the call, and the empty folder
  // keeps its key with an empty array. This is how a caller tells the two apart.
  EXPECT_EQ(many->size(), 2u);
  EXPECT_EQ((*many)[at("empty")], Json::array());
  EXPECT_EQ((*many)[at("m")].size(), 2u);
}

TEST_F(TrackFileCommands, IndexPlaceSendsProgressWithItsRoot) {
  // One file more than 1000 shows the rhythm of the events: they come at 500 and 1000, and the
  // last file causes none. A caller must therefore take the end of the scan from the answer, not
  // from an event.
  for (int i = 0; i < 1001; ++i) testing::write_file(dir / "place" / ("t" + std::to_string(i) + ".flac"), "");
  auto index = call("index_place", {{"path", at("place")}});
  ASSERT_TRUE(index.ok()) << index.error();
  EXPECT_EQ((*index)["root"], at("place"));
  EXPECT_EQ((*index)["audio"].size(), 1001u);
  std::lock_guard lock(host.mu);
  ASSERT_EQ(host.events.size(), 2u);
  EXPECT_EQ(host.events[0].first, "place-index-progress");
  // The root is sent back exactly as it was given, which lets a window match an event to the scan
  // it asked for.
  EXPECT_EQ(host.events[0].second.dump(), Json({{"done", 500}, {"root", at("place")}}).dump());
  EXPECT_EQ(host.events[1].second["done"], 1000);
}

TEST_F(TrackFileCommands, IndexPlaceRefusesWhatCannotBeListedAndSendsNothing) {
  testing::write_file(dir / "file.wav", "");
  auto missing = call("index_place", {{"path", at("missing")}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  // A path that exists but is not a folder is refused too, with the system's own error text.
  auto file = call("index_place", {{"path", at("file.wav")}});
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error(), "Not a directory (os error 20)");
  std::lock_guard lock(host.mu);
  EXPECT_TRUE(host.events.empty());
}

TEST_F(TrackFileCommands, TwoScansStartedTogetherBothAnswer) {
  fixtures::make_tree(dir.path(), {"one/a.wav", "two/b.wav", "two/c.wav"});
  // Each call gets a thread of its own, so the two scans can overlap in one dispatcher.
  auto first = std::async(std::launch::async, [&] { return call("index_place", {{"path", at("one")}}); });
  auto second = std::async(std::launch::async, [&] { return call("index_place", {{"path", at("two")}}); });
  // Both answers are awaited before anything is checked. The folders hold one and two files, so
  // swapped or mixed results would show in the counts.
  auto a = first.get(), b = second.get();
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ((*a)["audio"].size(), 1u);
  EXPECT_EQ((*b)["audio"].size(), 2u);
}

TEST_F(TrackFileCommands, ReadAudioAndAllowMedia) {
  // 8000 frames at 8000 Hz last 1 s, and the file takes 44 + 8000 = 8044 bytes.
  fixtures::write_wav(dir / "music/deep/er/a.wav", 8000, 8000);
  testing::write_file(dir / "a.MP3", "x");
  testing::write_file(dir / "a.mp4", "x");
  auto facts = call("read_audio", {{"paths", {at("music/deep/er/a.wav"), at("missing.wav")}}});
  ASSERT_TRUE(facts.ok());
  // The expected text is parsed and dumped again so that spacing does not matter. The path is
  // pasted in without escaping, so it must not contain quotes or backslashes.
  EXPECT_EQ(facts->dump(), Json::parse(R"([{"path":")" + at("music/deep/er/a.wav") +
                                       R"(","size":8044,"duration_secs":1,"cloud":false}])").dump());
  // A folder counts as one admission, however many files lie below it.
  EXPECT_EQ(*call("allow_media", {{"paths", {at("music")}}}), Json(1));
  EXPECT_EQ(*call("allow_media", {{"paths", {at("music"), at("music")}}}), Json(2));
  // The content is a single letter, so admission goes by the extension and file type and does not
  // need playable audio.
  EXPECT_EQ(*call("allow_media", {{"paths", {at("a.MP3")}}}), Json(1));
  EXPECT_EQ(*call("allow_media", {{"paths", {at("a.mp4"), at("b.wav")}}}), Json(0));
}

// Fetches an address with a real HTTP client; answers the status and the body.
std::pair<unsigned, std::string> fetch(const std::string& address) {
  SoupSession* session = soup_session_new();
  SoupMessage* msg = soup_message_new("GET", address.c_str());
  // Blocks until the whole body has arrived. No error object is requested, so a failed transfer
  // shows only as a null body.
  GBytes* body = soup_session_send_and_read(session, msg, nullptr, nullptr);
  // Read after sending, because the message has no status before the response comes in.
  std::pair<unsigned, std::string> out{soup_message_get_status(msg), ""};
  if (body) {
    gsize n = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(body, &n));
    // GLib may return a null pointer for empty data, so an empty string takes its place. Passing
    // the length keeps zero bytes in the body.
    out.second.assign(data ? data : "", n);
    g_bytes_unref(body);
  }
  // The message and the session are owned here and have to be released by hand, like the body
  // above.
  g_object_unref(msg);
  g_object_unref(session);
  return out;
}

TEST_F(TrackFileCommands, AnAdmittedFolderServesFilesAtAnyDepth) {
  testing::write_file(dir / "place/one/two/deep.ogg", "ogg bytes");
  testing::write_file(dir / "other/not.ogg", "other");
  // This is the same server that allow_media admits to, so the requests below see the effect of
  // the command.
  auto server = platform::shared_media_server();
  ASSERT_TRUE(server.ok()) << server.error();
  // The file already exists at this point, so the 404 is due to the missing admission alone.
  EXPECT_EQ(fetch((*server)->address_for(at("place/one/two/deep.ogg"))).first, 404u) << "before admission";
  EXPECT_EQ(*call("allow_media", {{"paths", {at("place")}}}), Json(1));
  EXPECT_EQ(fetch((*server)->address_for(at("place/one/two/deep.ogg"))),
            (std::pair<unsigned, std::string>{200, "ogg bytes"}));
  // Admitting place must not open its sibling folder, even though both lie in the same parent.
  EXPECT_EQ(fetch((*server)->address_for(at("other/not.ogg"))).first, 404u);
}

TEST_F(TrackFileCommands, OpenPath) {
  std::vector<std::string> opened;
  std::mutex mu;
  // Replaces the real opener for the whole process, so no program is launched. The lambda refers
  // to opened and mu and must not outlast them, and it locks because it may run on a pool thread.
  set_path_opener([&](const std::string& p) -> Status {
    std::lock_guard lock(mu);
    opened.push_back(p);
    return {};
  });
  testing::write_file(dir / "a.wav", "");
  auto missing = call("open_path", {{"path", at("missing.wav")}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "not found");
  EXPECT_EQ(*call("open_path", {{"path", at("a.wav")}}), Json(nullptr));
  // Only the existing file reached the opener; the missing one was refused before that.
  EXPECT_EQ(opened, std::vector<std::string>{at("a.wav")});
  set_path_opener(nullptr);
}

TEST_F(TrackFileCommands, VolumesAndIcons) {
  auto volumes = call("mounted_volumes", Json::object());
  ASSERT_TRUE(volumes.ok());
  ASSERT_TRUE(volumes->is_array());
  // Relies on the machine having at least one volume to report, since the keys are read from the
  // first entry.
  ASSERT_FALSE(volumes->empty());
  std::vector<std::string> keys;
  // Iterating gives the keys in the order they were put in, so this checks the order as well as
  // the names.
  for (auto it = (*volumes)[0].begin(); it != (*volumes)[0].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"uuid", "name", "root"}));

  EXPECT_TRUE(call("volume_of", {{"path", dir.path().string()}})->is_object());
  EXPECT_EQ(*call("volume_of", {{"path", at("missing")}}), Json(nullptr));
  // An empty path is a valid string argument, so it answers null like a missing file and is not
  // refused.
  EXPECT_EQ(*call("volume_of", {{"path", ""}}), Json(nullptr));

  for (const char* ext : {"wav", "", "als"}) EXPECT_EQ(*call("type_icon", {{"ext", ext}}), Json(nullptr));
  // The file does not exist, which shows that the path is not looked up. Comparing the dumped text
  // also fixes the key order.
  EXPECT_EQ(call("file_icons", {{"path", at("no such file.als")}})->dump(), R"({"file":null,"app":null})");
}

}  // namespace
}  // namespace tw::track_files
