/*
 * Reads the ad network's JSON settings over the built-in defaults, gathering messages about bad
 * values instead of stopping at the first. Read opens and parses the file, ReadSettings walks its
 * members, and Reader checks each value's type, and a number's range, before it touches the
 * output. A value that is missing or refused leaves its default in place, so the caller must look
 * at `errors` to know whether the file was taken whole.
 */
#include "platform/adsim/ad_network_settings.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace unpark {
namespace {

using Json = nlohmann::json;

// Writes to the caller's error list, which must outlive it. `path` is the parent's path, empty for
// the root, so key "load" under "/failures/banner" is reported as "/failures/banner/load".
class Reader {
 public:
  explicit Reader(std::vector<std::string>& errors) : errors_(errors) {}

  void Error(const std::string& path, const std::string& message) {
    errors_.push_back((path.empty() ? std::string("/") : path) + ": " + message);
  }

  // The result points into `object` and holds as long as the parsed document does. A parent that
  // is not an object counts as lacking the key, so an "adUnitIds" of 5 gives one "missing" message
  // per unit instead of a throw from at().
  const Json* Member(const Json& object, const std::string& path, const char* key) {
    if (!object.is_object() || !object.contains(key)) {
      Error(path + "/" + key, "missing");
      return nullptr;
    }
    return &object.at(key);
  }

  void Text(const Json& object, const std::string& path, const char* key, std::string& out) {
    const Json* value = Member(object, path, key);
    if (!value) return;
    if (!value->is_string() || value->get<std::string>().empty()) {
      Error(path + "/" + key, "must be a text that is not empty");
      return;
    }
    out = value->get<std::string>();
  }

  void Number(const Json& object, const std::string& path, const char* key, double low, double high,
              double& out) {
    const Json* value = Member(object, path, key);
    if (!value) return;
    if (!value->is_number() || value->get<double>() < low || value->get<double>() > high) {
      Error(path + "/" + key, "must be a number from " + Format(low) + " to " + Format(high));
      return;
    }
    out = value->get<double>();
  }

  void Flag(const Json& object, const std::string& path, const char* key, bool& out) {
    const Json* value = Member(object, path, key);
    if (!value) return;
    if (!value->is_boolean()) {
      Error(path + "/" + key, "must be true or false");
      return;
    }
    out = value->get<bool>();
  }

 private:
  // to_string writes six decimals; the trailing zeros go, then a bare point: "60.000000" becomes
  // "60." and then "60". The point stops the trimming, so the zero of 60 stays.
  static std::string Format(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  std::vector<std::string>& errors_;
};

void ReadUnitIds(Reader& read, const Json& root, AdUnitIds& ids) {
  const Json* units = read.Member(root, "", "adUnitIds");
  if (!units) return;
  read.Text(*units, "/adUnitIds", "banner", ids._BannerAdUnitId);
  read.Text(*units, "/adUnitIds", "interstitial", ids._InterstitialAdUnitId);
  read.Text(*units, "/adUnitIds", "rewarded", ids._RewardedAdUnitId);
  read.Text(*units, "/adUnitIds", "appOpen1", ids._AppOpenAdUnitId_1);
  read.Text(*units, "/adUnitIds", "appOpen2", ids._AppOpenAdUnitId_2);
  read.Text(*units, "/adUnitIds", "appOpen3", ids._AppOpenAdUnitId_3);
}

void ReadFailures(Reader& read, const Json& root, std::map<AdFormat, AdFailures>& failures) {
  const Json* all = read.Member(root, "", "failures");
  if (!all) return;
  const std::pair<const char*, AdFormat> formats[] = {{"banner", AdFormat::Banner},
                                                      {"interstitial", AdFormat::Interstitial},
                                                      {"rewarded", AdFormat::Rewarded},
                                                      {"appOpen", AdFormat::AppOpen}};
  for (const auto& [name, format] : formats) {
    const Json* one = read.Member(*all, "/failures", name);
    if (!one) continue;
    const std::string path = std::string("/failures/") + name;
    // operator[] adds the format's entry with both flags false, so a flag that is missing or
    // refused means no injected failure.
    read.Flag(*one, path, "load", failures[format].load);
    read.Flag(*one, path, "show", failures[format].show);
  }
}

void ReadSettings(Reader& read, const Json& root, AdNetworkSettings& s) {
  ReadUnitIds(read, root, s.unitIds);
  read.Number(root, "", "fillRate", 0.0, 1.0, s.fillRate);
  read.Number(root, "", "loadLatency", 0.0, 60.0, s.loadLatency);
  read.Number(root, "", "adDuration", 0.0, 120.0, s.adDuration);
  read.Flag(root, "", "callbacksOnWorkerThread", s.callbacksOnWorkerThread);
  // Number writes a double, which holds every 32-bit whole number exactly. The upper bound keeps
  // the cast within 32 bits, and a fraction is cut off: 7.9 gives seed 7. Starting from s.seed
  // keeps the default when the key is refused.
  double seed = s.seed;
  read.Number(root, "", "seed", 0.0, 4294967295.0, seed);
  s.seed = static_cast<unsigned>(seed);
  ReadFailures(read, root, s.failures);
  // May be absent without an error; once present, it needs all four values.
  if (const auto faults = root.find("faults"); faults != root.end()) {
    read.Number(*faults, "/faults", "showFailure", 0.0, 1.0, s.faults.showFailure);
    read.Number(*faults, "/faults", "late", 0.0, 1.0, s.faults.late);
    read.Number(*faults, "/faults", "lateSeconds", 0.0, 60.0, s.faults.lateSeconds);
    read.Number(*faults, "/faults", "twice", 0.0, 1.0, s.faults.twice);
  }
}

}  // namespace

AdNetworkSettings AdNetworkSettings::Read(const std::filesystem::path& assets_dir,
                                          std::vector<std::string>& errors) {
  return Read(assets_dir, kFile, errors);
}

AdNetworkSettings AdNetworkSettings::Read(const std::filesystem::path& assets_dir,
                                          const std::string& file,
                                          std::vector<std::string>& errors) {
  AdNetworkSettings settings;
  Reader read(errors);
  std::ifstream in(assets_dir / file, std::ios::binary);
  if (!in) {
    read.Error("", "missing: the assets directory has no such file");
    return settings;
  }
  // With exceptions off, broken text comes back as a discarded value.
  const Json root = Json::parse(in, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    read.Error("", "is not a JSON object");
    return settings;
  }
  // A wrong format does not end the reading, so errors in the other members are reported in the
  // same run.
  const auto format = root.find("format");
  if (format == root.end() || !format->is_number_integer() || format->get<int>() != 1) {
    read.Error("/format", "must be 1");
  }
  ReadSettings(read, root, settings);
  return settings;
}

}  // namespace unpark
