// Writes the static export and its nginx configuration.
#include "tools/content_server/static_export.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "tools/content_server/content_api.h"

namespace qm {
namespace fs = std::filesystem;

namespace {

// Turns a content tree into a folder of plain files that nginx can serve, plus the configuration
// to do so. exportStatic first settles that the output folder lies outside the tree and has a path
// nginx can quote, then writes the JSON answers, links or copies the content files, and writes
// nginx.conf last. writeAtomic and placeFile do the disk work and report failure as false with a
// reason, and the first such failure ends the export.
bool writeAtomic(const fs::path& path, const std::string& text, std::string* error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  fs::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // The stream buffers its output, so a full disk may show only at the flush, and the check has
    // to come after it. A folder that could not be created surfaces here too, as a stream that did
    // not open.
    out.flush();
    if (!out) {
      *error = "cannot write " + temp.string();
      return false;
    }
  }
  // The inner scope has closed the file by now, so the complete text is renamed over the target in
  // one step.
  fs::rename(temp, path, ec);
  if (ec) {
    *error = "cannot rename " + temp.string() + ": " + ec.message();
    // This call overwrites ec, so the message must be built before it.
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// Replaces the target's directory entry, never its content, since an earlier export may have
// linked it to the tree's own file.
bool placeFile(const fs::path& from, const fs::path& to, bool& copied, std::string* error) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  // create_hard_link fails when its target exists, so the old entry has to go first.
  fs::remove(to, ec);
  copied = false;
  fs::create_hard_link(from, to, ec);
  if (!ec) return true;
  // Linking fails, for example, when the two folders are on different file systems; a copy then
  // takes its place.
  copied = true;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// Compares whole path components, so "/srv/content2" is not inside "/srv/content", while a folder
// counts as inside itself. Both paths must be resolved beforehand, because ".." is compared like
// any other name. An empty outer path has no components and contains everything, so a tree root
// that cannot be resolved ends in a refusal.
bool isInside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the trailing "" of a path that ends in "/"
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// nginx takes the folder inside double quotes; these characters would end or bend that string.
bool fitsNginxString(const std::string& text) {
  // Read as unsigned, so bytes from 0x80 up pass and a UTF-8 folder name is accepted; a negative
  // char would fall under the 0x20 limit.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '$' || c == ';' || c == '{' || c == '}') return false;
  }
  return true;
}

}  // namespace

// Builds the text only and does not check outDir, so the caller must have passed it through
// fitsNginxString. The port, host and segments come from the layout, which keeps the locations in
// step with the URLs inside the answers.
std::string nginxConfig(const ContentTree& tree, const UrlLayout& layout, const std::string& outDir) {
  const std::string& m = layout.mountPath;
  // Holds the opening quote and the folder; each use adds the rest and the closing quote. With
  // "/srv/out" the pid line reads "/srv/out/logs/nginx.pid" in quotes.
  const std::string q = "\"" + outDir;
  std::string c;
  c += "# nginx configuration for the static export of the Quillmoor content tree " + printable(tree.root) + ".\n";
  c += "# Start: /usr/sbin/nginx -c " + outDir + "/nginx.conf -p " + outDir + "\n";
  c += "# Serves plain HTTP on 127.0.0.1:" + std::to_string(layout.port) + " for the base address " + layout.base + ";\n";
  c += "# an https base needs TLS in front (a CDN, or a server block with certificates).\n";
  c += "# Started as root, nginx runs its worker as \"nobody\", so the export must stay world-readable.\n";
  c += "#\n";
  c += "# Only the static part of the API is here. api/checkcode/ (the code check) and api/resetdaily\n";
  c += "# (the daily rotation) are absent and answer 404; api/getdaily is the set of the export's day.\n";
  c += "# To keep them dynamic, run quillmoor-content-server --root " + printable(tree.root) + " --base " + layout.base + " --port 8765\n";
  c += "# and uncomment the three proxy locations below (they take precedence over the static api/ folder).\n";
  c += "daemon off;\n";
  c += "worker_processes 1;\n";
  c += "pid " + q + "/logs/nginx.pid\";\n";
  c += "error_log " + q + "/logs/error.log\";\n";
  c += "\n";
  c += "events {\n  worker_connections 512;\n}\n\n";
  c += "http {\n";
  c += "  types {\n    application/json json;\n    image/jpeg jpg jpeg;\n  }\n";
  c += "  default_type application/octet-stream;\n";
  c += "  access_log " + q + "/logs/access.log\";\n";
  // Keeps nginx's working folders inside the export instead of at its built-in locations, which an
  // ordinary user may be unable to write.
  for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    c += std::string("  ") + temp + "_temp_path " + q + "/tmp/" + temp + "\";\n";
  }
  c += "  sendfile on;\n  tcp_nopush on;\n  keepalive_timeout 65;\n  keepalive_requests 10000;\n  server_tokens off;\n\n";
  c += "  server {\n";
  c += "    listen 127.0.0.1:" + std::to_string(layout.port) + ";\n";
  // A bracketed IPv6 host is replaced by the customary catch-all "_". front() needs a non-empty
  // host, which parseAuthority guarantees.
  c += "    server_name " + (layout.host.front() == '[' ? std::string("_") : layout.host) + ";\n";
  c += "    root " + q + "\";\n";
  c += "    index index.json;\n\n";
  c += "    # A list path is a folder holding index.json.\n";
  c += "    location " + m + "api/ {\n      try_files $uri $uri/index.json =404;\n    }\n";
  c += "    # location " + m + "api/checkcode/ { proxy_pass http://127.0.0.1:8765; }\n";
  c += "    # location = " + m + "api/resetdaily { proxy_pass http://127.0.0.1:8765; }\n";
  c += "    # location = " + m + "api/getdaily { proxy_pass http://127.0.0.1:8765; }\n";
  c += "    location = " + m + kAuthorsPath + " { }\n";
  c += "    location = " + m + kPacksPath + " { }\n";
  c += "    # Level, pack and video files behind the " + std::to_string(kFilePrefixLength) +
       "-character prefix, daily pictures behind the " + std::to_string(kDailyPrefixLength) + "-character one.\n";
  c += "    location " + m + layout.fileSegment + "/ { }\n";
  c += "    location " + m + layout.dailySegment + "/ { }\n";
  c += "    # Nothing else of the folder (this file, the logs) is served.\n";
  c += "    location / {\n      return 404;\n    }\n";
  c += "  }\n}\n";
  return c;
}

// Files written before a failure stay in place, and a later run replaces them one by one. summary
// is filled only on success; error and summary may both be null.
bool exportStatic(const ContentTree& tree, const UrlLayout& layout, const std::string& outDir, std::int64_t dayNumber,
                  std::string* error, ExportSummary* summary) {
  std::string why;
  auto fail = [&](const std::string& reason) {
    if (error) *error = "export to " + outDir + ": " + reason;
    return false;
  };
  std::error_code ec;
  const fs::path root = fs::canonical(tree.root, ec);
  // Checked before anything is created, so a refused export leaves the tree as it was.
  if (isInside(fs::weakly_canonical(fs::absolute(outDir), ec), root)) {
    return fail("the export folder may not lie inside the content tree");
  }
  fs::create_directories(outDir, ec);
  if (!fs::is_directory(outDir, ec)) return fail("cannot create the folder");
  const fs::path out = fs::canonical(outDir, ec);
  if (!fitsNginxString(out.string())) return fail("the folder's path holds characters nginx cannot take in a path");

  ExportSummary done;
  // The leading "/" must go, because appending an absolute path would replace out altogether.
  // "/content/" gives out/content/, and "/" gives out itself.
  const fs::path top = out / layout.mountPath.substr(1);
  for (const ListRoute& list : listRoutes(tree)) {
    if (!writeAtomic(top / list.path / "index.json", listAnswer(*tree.list(list.key), layout), &why)) return fail(why);
    ++done.lists;
  }
  if (!writeAtomic(top / kDailyPath / "index.json", dailyAnswer(tree, layout, dayNumber, 0), &why)) return fail(why);
  if (tree.authors && !writeAtomic(top / kAuthorsPath, authorsAnswer(tree), &why)) return fail(why);
  if (tree.packs && !writeAtomic(top / kPacksPath, packsAnswer(tree, layout), &why)) return fail(why);

  auto place = [&](const fs::path& from, const fs::path& to) {
    bool copied = false;
    if (!placeFile(from, to, copied, &why)) return false;
    ++done.files;
    if (copied) ++done.copied;
    return true;
  };
  // With ec passed, a folder that cannot be opened gives an empty range, so the loop places
  // nothing and the export goes on.
  for (const auto& entry : fs::directory_iterator(root / "files", ec)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !isPlainFileName(name)) continue;
    if (!place(entry.path(), top / layout.fileSegment / name)) return fail(why);
  }
  // A name can occur in several daily sets; collecting them in a set places each picture once.
  // Such a picture may also have been placed by the loop above, and then counts twice in
  // done.files.
  std::set<std::string> dailyNames;
  for (const auto& set : tree.dailySets) dailyNames.insert(set.begin(), set.end());
  for (const auto& name : dailyNames) {
    fs::path from = root / "files" / name;
    if (fs::is_regular_file(from, ec) && !place(from, top / layout.dailySegment / name)) return fail(why);
  }

  // nginx creates its log files but not the folder around them, so both folders must exist before
  // it starts.
  fs::create_directories(out / "logs", ec);
  fs::create_directories(out / "tmp", ec);
  if (!writeAtomic(out / "nginx.conf", nginxConfig(tree, layout, out.string()), &why)) return fail(why);
  if (summary) *summary = done;
  return true;
}

}  // namespace qm
