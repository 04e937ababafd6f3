/*
 * Turns the JSON description of the simulated ad network into settings, gathering problems in a
 * list instead of stopping at the first one. Read fetches the file's text and passes it to Parse,
 * which parses the document and has ReadSettings go through it section by section. A thin wrapper
 * around the JSON reader checks each value before storing it and leaves the destination untouched
 * when the check fails. The settings therefore start out default-constructed, and whatever is
 * absent or wrong simply keeps its default.
 */
#include "scene_data/ad_network_reader.h"

#include <initializer_list>

#include "level/json_asset_reader.h"
#include "scene_data/asset_file.h"

namespace unpark {
namespace {

using Json = JsonAssetReader::Json;

// Keeps the JSON reader by reference, so it must not outlive it; Parse holds both on its stack.
class Reader {
 public:
  explicit Reader(JsonAssetReader& json) : json_(json) {}

  const Json* Member(const Json& object, const std::string& path, const char* key) {
    return json_.Member(object, path, key);
  }

  // The object member `key` of `object`, or null once reported.
  const Json* Section(const Json& object, const std::string& path, const char* key) {
    const Json* value = Member(object, path, key);
    return value && json_.Object(*value, JsonAssetReader::Join(path, key)) ? value : nullptr;
  }

  // A misspelled member is reported rather than left unread.
  void OnlyKnown(const Json& object, const std::string& path,
                 std::initializer_list<std::string_view> known) {
    for (const auto& [key, unused] : object.items()) {
      bool found = false;
      for (std::string_view name : known) found = found || name == key;
      if (!found) json_.Error(JsonAssetReader::Join(path, key), "unknown field");
    }
  }

  void Text(const Json& object, const std::string& path, const char* key, std::string& out) {
    const Json* value = Member(object, path, key);
    if (!value) return;
    // The type test has to come first, because asking a value of another type for its string
    // throws.
    if (!value->is_string() || value->get<std::string>().empty()) {
      json_.Error(JsonAssetReader::Join(path, key), "must be a text that is not empty");
      return;
    }
    out = value->get<std::string>();
  }

  void Number(const Json& object, const std::string& path, const char* key, double low, double high,
              double& out) {
    const Json* value = Member(object, path, key);
    if (!value) return;
    // Both bounds are themselves allowed. As with the texts, the type is tested before the value
    // is fetched.
    if (!value->is_number() || value->get<double>() < low || value->get<double>() > high) {
      json_.Error(JsonAssetReader::Join(path, key),
                  "must be a number from " + Format(low) + " to " + Format(high));
      return;
    }
    out = value->get<double>();
  }

  void Flag(const Json& object, const std::string& path, const char* key, bool& out) {
    const Json* value = Member(object, path, key);
    if (!value) return;
    if (!value->is_boolean()) {
      json_.Error(JsonAssetReader::Join(path, key), "must be true or false");
      return;
    }
    out = value->get<bool>();
  }

 private:
  static std::string Format(double value) {
    // to_string writes six decimals, so the trailing zeros go first and then a bare point: 120.0
    // is "120.000000", then "120.", then "120". The point stops the erasing before it reaches the
    // zeros of the whole part.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  JsonAssetReader& json_;
};

void ReadUnitIds(Reader& read, const Json& root, AdUnitIds& ids) {
  const Json* units = read.Section(root, "", "adUnitIds");
  if (!units) return;
  const std::string path = "/adUnitIds";
  read.OnlyKnown(*units, path,
                 {"banner", "interstitial", "rewarded", "appOpen1", "appOpen2", "appOpen3"});
  read.Text(*units, path, "banner", ids._BannerAdUnitId);
  read.Text(*units, path, "interstitial", ids._InterstitialAdUnitId);
  read.Text(*units, path, "rewarded", ids._RewardedAdUnitId);
  read.Text(*units, path, "appOpen1", ids._AppOpenAdUnitId_1);
  read.Text(*units, path, "appOpen2", ids._AppOpenAdUnitId_2);
  read.Text(*units, path, "appOpen3", ids._AppOpenAdUnitId_3);
}

void ReadFailures(Reader& read, const Json& root, std::map<AdFormat, AdFailures>& failures) {
  const Json* all = read.Section(root, "", "failures");
  if (!all) return;
  read.OnlyKnown(*all, "/failures", {"banner", "interstitial", "rewarded", "appOpen"});
  const std::pair<const char*, AdFormat> formats[] = {{"banner", AdFormat::Banner},
                                                      {"interstitial", AdFormat::Interstitial},
                                                      {"rewarded", AdFormat::Rewarded},
                                                      {"appOpen", AdFormat::AppOpen}};
  for (const auto& [name, format] : formats) {
    const Json* one = read.Section(*all, "/failures", name);
    if (!one) continue;
    const std::string path = std::string("/failures/") + name;
    read.OnlyKnown(*one, path, {"load", "show"});
    // Indexing the map inserts an entry on first use, so a format whose section is an object gets
    // one even if neither flag can be read. A format skipped above gets none here.
    read.Flag(*one, path, "load", failures[format].load);
    read.Flag(*one, path, "show", failures[format].show);
  }
}

void ReadFaults(Reader& read, const Json& root, AdFaults& into) {
  // Section reports a member that is absent, so the one optional section has to be looked for
  // before calling it.
  if (!root.contains("faults")) return;  // a network without faults
  const Json* faults_section = read.Section(root, "", "faults");
  if (!faults_section) return;
  const Json& faults = *faults_section;
  const std::string path = "/faults";
  read.OnlyKnown(faults, path, {"showFailure", "late", "lateSeconds", "twice"});
  read.Number(faults, path, "showFailure", 0.0, 1.0, into.showFailure);
  read.Number(faults, path, "late", 0.0, 1.0, into.late);
  read.Number(faults, path, "lateSeconds", 0.0, 60.0, into.lateSeconds);
  read.Number(faults, path, "twice", 0.0, 1.0, into.twice);
}

void ReadSettings(Reader& read, const Json& root, AdNetworkSettings& s) {
  // A new setting must be added to this list as well as read below, or files that use it are
  // reported. "format" is listed although nothing in this function reads it.
  read.OnlyKnown(root, "",
                 {"format", "adUnitIds", "fillRate", "loadLatency", "adDuration",
                  "callbacksOnWorkerThread", "seed", "failures", "faults"});
  ReadUnitIds(read, root, s.unitIds);
  read.Number(root, "", "fillRate", 0.0, 1.0, s.fillRate);
  read.Number(root, "", "loadLatency", 0.0, 60.0, s.loadLatency);
  read.Number(root, "", "adDuration", 0.0, 120.0, s.adDuration);
  read.Flag(root, "", "callbacksOnWorkerThread", s.callbacksOnWorkerThread);
  // The seed travels through a double because Number reads doubles, which hold each whole number
  // up to 4294967295 exactly. The upper bound keeps the cast within a 32-bit unsigned, and a
  // fraction is dropped: 7.9 becomes 7. If the read fails, the default makes the round trip
  // unchanged.
  double seed = s.seed;
  read.Number(root, "", "seed", 0.0, 4294967295.0, seed);
  s.seed = static_cast<unsigned>(seed);
  ReadFailures(read, root, s.failures);
  ReadFaults(read, root, s.faults);
}

}  // namespace

AdNetworkSettings AdNetworkReader::Parse(std::string_view text, std::string_view file,
                                         std::vector<AssetProblem>& errors) {
  AdNetworkSettings settings;
  JsonAssetReader json(std::string(file), errors);
  const std::optional<Json> root = json.ParseDocument(text);
  if (!root) return settings;
  Reader read(json);
  ReadSettings(read, *root, settings);
  return settings;
}

AdNetworkSettings AdNetworkReader::Read(const std::filesystem::path& assets_dir,
                                        std::string_view file, std::vector<AssetProblem>& errors) {
  const std::optional<std::string> text =
      AssetFile::Read(assets_dir, file, "the assets directory has no such file", errors);
  // A missing file yields the same defaults as text that does not parse; only the error list tells
  // the caller.
  if (!text) return {};
  return Parse(*text, file, errors);
}

}  // namespace unpark
