#pragma once

// Reads one JSON asset file and collects what is wrong with it, each problem with the
// file, the JSON pointer of the value and a message. No read throws: a value of the wrong
// type is reported and comes back as none, so the caller can go on and find the rest.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/easing.h"
#include "core/types.h"
#include "level/asset_problem.h"

namespace unpark {

class JsonAssetReader {
 public:
  using Json = nlohmann::json;

  // The "format" every asset file carries.
  static constexpr int kFormat = 1;
  // Lists and objects nest at most this deep in a file. Real scenes stay below 20; the
  // limit keeps every reader that walks a document one call per level off the stack's end.
  static constexpr std::size_t kMaxNesting = 128;

  JsonAssetReader(std::string file, std::vector<AssetProblem>& errors)
      : file_(std::move(file)), errors_(errors) {}

  const std::string& file() const { return file_; }
  // Errors in the shared list so far, this file's and any before it.
  std::size_t errorCount() const { return errors_.size(); }

  // Parses a whole file. Bad JSON is reported with its line and column, nesting past
  // `kMaxNesting` with the path where it passes; a root that is not an object or lacks
  // "format": 1 is reported too. None on any of these. Any bytes at all are safe here.
  // A key written twice in one object is reported at its path; the document still comes
  // back (holding the last of them) so the rest of the file is checked too.
  std::optional<Json> ParseDocument(std::string_view text);
  // The same for a piece cut from a larger document, such as one level of the database
  // shared as a file of its own: the root must be an object, and no "format" is asked for.
  std::optional<Json> ParseObject(std::string_view text);

  void Error(std::string path, std::string message);

  // True when `value` is an object; reported otherwise.
  bool Object(const Json& value, const std::string& path);

  // The member `key` of `object` (whose pointer is `path`), or null. A missing member is
  // an error only when `required`.
  const Json* Member(const Json& object, const std::string& path, std::string_view key,
                     bool required = true);
  // The member as an array, or null (reported when missing or not an array).
  const Json* Array(const Json& object, const std::string& path, std::string_view key,
                    bool required = true);

  // Converts a value (whose pointer is `path`); reports and gives none when it does not fit.
  // A number beyond the float range (which would read as infinity) fits no float.
  std::optional<int> Int(const Json& value, const std::string& path);
  std::optional<float> Float(const Json& value, const std::string& path);
  std::optional<std::string> String(const Json& value, const std::string& path);
  std::optional<Vec2Int> Cell(const Json& value, const std::string& path);  // [x, y]
  std::optional<Vec3> Vector(const Json& value, const std::string& path);   // [x, y, z]
  std::optional<Color> Colour(const Json& value, const std::string& path);  // [r, g, b, a]
  std::optional<Ease> Easing(const Json& value, const std::string& path);   // name or value

  // Member and conversion in one; a missing member is an error.
  template <typename T>
  std::optional<T> Read(const Json& object, const std::string& path, std::string_view key);

  // The pointer of a member or element below `path`.
  static std::string Join(const std::string& path, std::string_view key);
  static std::string Join(const std::string& path, std::size_t index);

 private:
  std::optional<Json> Parse(std::string_view text);
  bool CheckNesting(std::string_view text);
  bool FiniteFloat(const Json& value, const std::string& path);
  bool CheckFormat(const Json& root);
  void TypeError(const Json& value, const std::string& path, std::string_view expected);

  std::string file_;
  std::vector<AssetProblem>& errors_;
};

}  // namespace unpark
