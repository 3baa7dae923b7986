#include "app/config.h"

#include <algorithm>
#include <cctype>

#include "lib/permissions.h"
#include "lib/version.h"

#ifndef TW_UPDATE_SERVICE
#error "TW_UPDATE_SERVICE (the update service's address) is set by the build"
#endif
#ifndef TW_WEBSITE
#error "TW_WEBSITE (the maker's web site) is set by the build"
#endif
#if !defined(TW_SUPPORT_FORM) || !defined(TW_SUPPORT_EMAIL)
#error "TW_SUPPORT_FORM and TW_SUPPORT_EMAIL (where users reach support) are set by the build"
#endif
#ifndef TW_UPDATE_PUBKEY
#error "TW_UPDATE_PUBKEY (the update signing key's public half) is set by the build"
#endif

namespace tw::app {
namespace {

// Glob match where "*" stands for any run of characters.
bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string lower_scheme(std::string_view url) {
  std::string out(url);
  const auto colon = out.find(':');
  if (colon == std::string::npos) return out;
  for (std::size_t i = 0; i < colon; ++i) {
    out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  }
  return out;
}

}  // namespace

std::string render_content_policy(const std::vector<PolicyDirective>& policy, std::string_view media_origin) {
  std::string out;
  for (const auto& d : policy) {
    if (!out.empty()) out += "; ";
    out += d.name;
    for (const auto& s : d.sources) {
      if (s == kMediaOrigin) {
        if (media_origin.empty()) continue;
        out += ' ';
        out += media_origin;
      } else {
        out += ' ';
        out += s;
      }
    }
  }
  return out;
}

bool scope_allows(const std::vector<std::string>& patterns, std::string_view url) {
  // Control characters and blanks never belong in an address handed to another program.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
    return false;
  }
  const std::string normalised = lower_scheme(url);
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return glob_match(p, normalised); });
}

UpdaterSettings updater_settings() {
  UpdaterSettings u;
  u.service = TW_UPDATE_SERVICE;
  u.endpoints = {u.service + "/update/{{target}}/{{arch}}/{{current_version}}"};
  u.public_key = TW_UPDATE_PUBKEY;
  return u;
}

AppConfig build_context() {
  AppConfig c;
  c.identity = Identity{
      kProductName,
      kVersion,
      kIdentifier,
      "Korlem",
      "tunewell — a local catalogue of your tracks and where each one is published",
      "tunewell",
  };

  auto& w = c.main_window;
  w.label = "main";
  w.url = "index.html";
  w.title = kProductName;
  w.width = 1440;
  w.height = 900;
  w.min_width = 1040;
  w.min_height = 640;
  w.center = true;
  w.decorations = false;  // the interface draws its own caption, buttons and drag strip
  w.resizable = true;
  w.visible = true;
  w.focus = true;
  w.always_on_top = false;

  c.scheme = "tunewell";

  // The document runs only its own script; styles, fonts and pictures come from the
  // embedded files (pictures also as data addresses); audio from the embedded files and
  // the local media server; requests to the host travel by script message, which no
  // policy governs; no frames, plug-ins or form submissions.
  const std::string media(kMediaOrigin);
  c.content_policy = {
      {"default-src", {"'self'"}},
      {"script-src", {"'self'"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"font-src", {"'self'"}},
      {"img-src", {"'self'", "data:", media}},
      {"media-src", {"'self'", media}},
      {"connect-src", {"'self'", media}},
      {"object-src", {"'none'"}},
      {"frame-src", {"'none'"}},
      {"base-uri", {"'self'"}},
      {"form-action", {"'none'"}},
  };

  c.opener_scope = {"mailto:*", "tel:*", "http://*", "https://*"};

  c.updater = updater_settings();
  c.download_page = TW_DOWNLOAD_PAGE;
  c.website = TW_WEBSITE;
  c.support_form = TW_SUPPORT_FORM;
  c.support_email = TW_SUPPORT_EMAIL;

  c.permissions = [](std::string_view window, std::string_view facility, std::string_view command) {
    return tw::permitted(window, facility, command);
  };
  return c;
}

}  // namespace tw::app
