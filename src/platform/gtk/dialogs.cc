/*
 * Turns the open, save and message commands into GTK dialogs that do not block, and answers each
 * from its "response" signal. The arguments are read before anything is shown, so a bad one is
 * answered without a dialog appearing. After that a heap-allocated Pending carries the reply to
 * the response handler, which answers, frees it and lets go of the dialog.
 */
#include "platform/gtk/dialogs.h"

#include <gtk/gtk.h>

#include <cctype>
#include <filesystem>

#include "platform/gtk/facilities.h"

namespace tw::gtk {

// Leading dots are dropped, so ".mp3" and "mp3" both give "*.[mM][pP]3". An extension made only of
// dots ends up empty and matches every file.
std::string extension_pattern(std::string extension) {
  while (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  if (extension.empty() || extension == "*") return "*";
  std::string out = "*.";
  // The bytes are taken as unsigned because std::isalpha is undefined for negative values, which a
  // plain char can hold for non-ASCII text.
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      out += '[';
      out += static_cast<char>(std::tolower(c));
      out += static_cast<char>(std::toupper(c));
      out += ']';
    } else if (c == '[' || c == ']' || c == '*' || c == '?') {
      // Inside brackets a glob character stands for itself: "a*b" becomes "*.[aA][*][bB]".
      out += '[';
      out += static_cast<char>(c);
      out += ']';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {

// What a response handler needs once the command has returned. `multiple` decides the shape of the
// answer: with it set, even a single chosen file comes back as a list.
struct Pending {
  Reply reply;
  bool multiple = false;
};

// A missing or null `filters` is no error and adds nothing. An entry without a list of extensions
// fails the request, while a name that is not text leaves the filter unnamed and such an extension
// is skipped.
Status add_filters(GtkFileChooser* chooser, const Json& args) {
  if (!args.is_object() || !args.contains("filters") || args["filters"].is_null()) return {};
  const Json& filters = args["filters"];
  if (!filters.is_array()) return fail("invalid args `filters`: expected a list of {name, extensions}");
  for (const Json& f : filters) {
    if (!f.is_object() || !f.contains("extensions") || !f["extensions"].is_array()) {
      return fail("invalid args `filters`: expected a list of {name, extensions}");
    }
    GtkFileFilter* filter = gtk_file_filter_new();
    if (f.contains("name") && f["name"].is_string()) {
      gtk_file_filter_set_name(filter, f["name"].get<std::string>().c_str());
    }
    for (const Json& e : f["extensions"]) {
      if (e.is_string()) gtk_file_filter_add_pattern(filter, extension_pattern(e.get<std::string>()).c_str());
    }
    // The chooser takes over the new filter's floating reference here, so no unref follows.
    gtk_file_chooser_add_filter(chooser, filter);
  }
  return {};
}

// For "/music/list.csv" the dialog starts in /music if that folder exists. Saving then proposes
// the name "list.csv" whether or not the file is there, while opening selects the file only if it
// exists.
void place(GtkFileChooser* chooser, const std::string& default_path, bool saving) {
  if (default_path.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(default_path);
  // The error_code overloads answer false for a path that cannot be examined instead of throwing,
  // so a bad default does not stop the dialog.
  if (fs::is_directory(path, ec)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  const fs::path folder = path.parent_path();
  // A bare name such as "list.csv" has an empty parent, so the folder is left alone but the name
  // can still be proposed.
  if (!folder.empty() && fs::is_directory(folder, ec)) {
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  }
  if (saving) {
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  } else if (fs::exists(path, ec)) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  // Stays null for every response but accept, which is how a cancelled dialog is answered.
  Json answer(nullptr);
  if (response == GTK_RESPONSE_ACCEPT) {
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (pending->multiple) {
      answer = Json::array();
      // The list and its strings belong to the caller, so both are freed once the names are copied
      // into the answer.
      GSList* names = gtk_file_chooser_get_filenames(chooser);
      for (GSList* n = names; n; n = n->next) {
        answer.push_back(std::string(static_cast<char*>(n->data)));
      }
      g_slist_free_full(names, g_free);
    } else if (char* name = gtk_file_chooser_get_filename(chooser)) {
      answer = std::string(name);
      g_free(name);
    }
  }
  pending->reply(answer);
  delete pending;
  // Drops the reference that `choose` got when it created the dialog.
  g_object_unref(dialog);
}

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  // Closing the box by its window frame gives a different response code and so answers false.
  pending->reply(Json(response == GTK_RESPONSE_OK));
  delete pending;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Keeps nothing between requests except the host, which it holds by reference and which must
// therefore outlive it.
class DialogFacility final : public Facility {
 public:
  explicit DialogFacility(WebHost& host) : host_(host) {}

  void handle(std::string_view command, const Json& json, const CommandContext& ctx, Reply reply) override {
    Args a(command, json, ctx);
    GtkWindow* parent = nullptr;
    // When no window has the caller's label, the parent stays null and the dialog opens without
    // one.
    if (Window* w = host_.find(ctx.window)) parent = w->gtk_window();
    if (command == "open" || command == "save") {
      choose(a, json, parent, command == "save", std::move(reply));
    } else if (command == "message") {
      message(a, parent, std::move(reply));
    } else {
      reply(unknown_command("dialog", command));
    }
  }

 private:
  static void choose(const Args& a, const Json& json, GtkWindow* parent, bool saving, Reply reply) {
    auto title = a.optional<std::string>("title");
    // There are two layers: the Result fails when the argument cannot be read, while an absent key
    // is a success holding an empty optional, settled later by value_or.
    if (!title) return reply(Error{title.error()});
    auto default_path = a.optional<std::string>("defaultPath");
    if (!default_path) return reply(Error{default_path.error()});
    auto directory = a.optional<bool>("directory");
    if (!directory) return reply(Error{directory.error()});
    auto multiple = a.optional<bool>("multiple");
    if (!multiple) return reply(Error{multiple.error()});

    // `directory` and `multiple` count only for opening; a save ignores them and answers with one
    // path.
    const bool folders = !saving && directory->value_or(false);
    const GtkFileChooserAction action = saving ? GTK_FILE_CHOOSER_ACTION_SAVE
                                        : folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title->value_or("").c_str(), parent, action, saving ? "_Save" : "_Open", "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // No handler is connected yet, so a failure must release the dialog here. The reply is still
    // usable because it is moved into Pending only afterwards.
    if (auto s = add_filters(chooser, json); !s) {
      g_object_unref(dialog);
      return reply(Error{s.error()});
    }
    auto* pending = new Pending{std::move(reply), !saving && multiple->value_or(false)};
    gtk_file_chooser_set_select_multiple(chooser, pending->multiple);
    if (saving) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    place(chooser, default_path->value_or(""), saving);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(on_chooser_response), pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  }

  static void message(const Args& a, GtkWindow* parent, Reply reply) {
    auto text = a.get<std::string>("message");
    if (!text) return reply(Error{text.error()});
    auto title = a.optional<std::string>("title");
    if (!title) return reply(Error{title.error()});
    auto kind = a.optional<std::string>("kind");
    if (!kind) return reply(Error{kind.error()});
    auto ok_label = a.optional<std::string>("okLabel");
    if (!ok_label) return reply(Error{ok_label.error()});

    GtkMessageType type = GTK_MESSAGE_INFO;
    // An absent kind compares unequal to both words, so it gives an information box, as does an
    // unknown one.
    if (*kind == "warning") type = GTK_MESSAGE_WARNING;
    if (*kind == "error") type = GTK_MESSAGE_ERROR;
    // The text goes in as the argument of "%s", so a percent sign in it is shown and not read as a
    // format. GTK adds no buttons of its own, leaving room for the labelled one below.
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
        GTK_BUTTONS_NONE, "%s", text->c_str());
    gtk_dialog_add_button(GTK_DIALOG(dialog), ok_label->value_or("_OK").c_str(), GTK_RESPONSE_OK);
    if (title->has_value()) gtk_window_set_title(GTK_WINDOW(dialog), (*title)->c_str());
    auto* pending = new Pending{std::move(reply), false};
    g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), pending);
    gtk_widget_show(dialog);
  }

  WebHost& host_;
};

}  // namespace

std::shared_ptr<Facility> make_dialog_facility(WebHost& host) {
  return std::make_shared<DialogFacility>(host);
}

}  // namespace tw::gtk
