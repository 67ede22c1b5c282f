/*
 * Converts between XML property-list text and Json values. parse loads the text with pugixml and
 * requires a plist root holding one element. valueOf turns that element into Json, recursing into
 * arrays and dictionaries, and refuses the whole document at the first unknown or malformed
 * element. serialize builds the same tree the other way through append and saves it tab-indented.
 * read and write wrap parse and serialize around the sandbox's file helpers.
 */
#include "platform/services/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>
#include <sstream>

#include "platform/Json.h"
#include "platform/sandbox/Sandbox.h"

namespace ql::platform {
namespace {

std::optional<Json> valueOf(const pugi::xml_node& node, int depth);

std::optional<int64_t> parseInteger(const char* text) {
  // strtoll sets errno only on failure, so it is cleared first; otherwise an earlier ERANGE would
  // refuse a valid number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  // Refuses empty text, trailing characters and values out of range: "12x" stops at 'x' and gives
  // none; strtoll skips leading white space, so " 12" gives 12.
  if (end == text || *end != '\0' || errno == ERANGE) return std::nullopt;
  return static_cast<int64_t>(v);
}

std::optional<Json> valueOf(const pugi::xml_node& node, int depth) {
  if (depth > 64) return std::nullopt;  // a hostile file cannot exhaust the stack
  const std::string_view name = node.name();
  // These keep their element text; an empty element gives an empty string.
  if (name == "string" || name == "date" || name == "data") return Json(node.child_value());
  if (name == "true") return Json(true);
  if (name == "false") return Json(false);
  if (name == "integer") {
    auto v = parseInteger(node.child_value());
    if (!v) return std::nullopt;
    return Json(*v);
  }
  if (name == "real") {
    const char* text = node.child_value();
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // NaN and infinities parse but are refused, so "nan" gives none.
    if (end == text || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return Json(v);
  }
  if (name == "array") {
    Json out = Json::array();
    for (auto child : node.children()) {
      // White-space text, comments and other non-element nodes between values are skipped; any
      // refused child refuses the whole array.
      if (child.type() != pugi::node_element) continue;
      auto v = valueOf(child, depth + 1);
      if (!v) return std::nullopt;
      out.push_back(std::move(*v));
    }
    return out;
  }
  if (name == "dict") {
    Json out = Json::object();
    std::optional<std::string> key;
    for (auto child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      // Elements alternate key and value; where a key is due, anything but <key> refuses the
      // dictionary, and a repeated key keeps its last value.
      if (!key) {
        if (std::string_view(child.name()) != "key") return std::nullopt;
        key = child.child_value();
        continue;
      }
      auto v = valueOf(child, depth + 1);
      if (!v) return std::nullopt;
      out[*key] = std::move(*v);
      key.reset();
    }
    if (key) return std::nullopt;  // a key without its value
    return out;
  }
  return std::nullopt;
}

std::string realText(double v) {
  std::ostringstream out;
  // The classic locale keeps '.' as the decimal point whatever the global locale, and 17
  // significant digits let any double be read back unchanged: 2.5 is written "2.5", 0.1 as
  // "0.10000000000000001".
  out.imbue(std::locale::classic());
  out.precision(17);
  out << v;
  return out.str();
}

void append(pugi::xml_node parent, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      auto dict = parent.append_child("dict");
      for (const auto& [k, v] : value.items()) {
        dict.append_child("key").text().set(k.c_str());
        append(dict, v);
      }
      break;
    }
    case Json::value_t::array: {
      auto array = parent.append_child("array");
      for (const auto& v : value) append(array, v);
      break;
    }
    case Json::value_t::boolean:
      parent.append_child(value.get<bool>() ? "true" : "false");
      break;
    case Json::value_t::number_integer:
      parent.append_child("integer").text().set(std::to_string(value.get<int64_t>()).c_str());
      break;
    // Unsigned values keep their own case so those above the signed 64-bit range are written
    // exactly.
    case Json::value_t::number_unsigned:
      parent.append_child("integer").text().set(std::to_string(value.get<uint64_t>()).c_str());
      break;
    case Json::value_t::number_float:
      parent.append_child("real").text().set(realText(value.get<double>()).c_str());
      break;
    case Json::value_t::string:
      parent.append_child("string").text().set(value.get_ref<const std::string&>().c_str());
      break;
    default:
      // Null, and any other kind, becomes an empty string element.
      parent.append_child("string");
      break;
  }
}

}  // namespace

std::optional<Json> PropertyList::parse(std::string_view xml) {
  pugi::xml_document doc;
  // No entity expansion beyond the predefined ones, and the DOCTYPE is skipped, never fetched.
  auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) return std::nullopt;
  // The document element must be plist: a bare <dict> is refused.
  auto plist = doc.child("plist");
  if (!plist) return std::nullopt;
  pugi::xml_node root;
  for (auto child : plist.children()) {
    if (child.type() != pugi::node_element) continue;
    if (root) return std::nullopt;  // exactly one top-level value
    root = child;
  }
  if (!root) return std::nullopt;
  return valueOf(root, 0);
}

std::optional<Json> PropertyList::read(const std::filesystem::path& file) {
  auto bytes = readFile(file);
  if (!bytes) return std::nullopt;
  return parse(*bytes);
}

std::string PropertyList::serialize(const Json& value) {
  pugi::xml_document doc;
  // A declaration, the property-list doctype and a plist root with version 1.0 come before the
  // value; of these, parse requires only the root.
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  doc.append_child(pugi::node_doctype)
      .set_value(
          R"(plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd")");
  auto plist = doc.append_child("plist");
  plist.append_attribute("version") = "1.0";
  append(plist, value);
  std::ostringstream out;
  doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

bool PropertyList::write(const std::filesystem::path& file, const Json& value, unsigned mode) {
  return writeFileAtomically(file, serialize(value), mode);
}

}  // namespace ql::platform
