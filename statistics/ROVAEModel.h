#pragma once
// The tolerant library's view of app objects: a model lists the properties its own class declares
// (name -> value, base classes not included), and ROVAEValue holds JSON, a model, or arrays and
// dictionaries of them, the way a generic object of the phone platform could.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Json.h"

namespace ql {

class ROVAEModel;

class ROVAEValue {
 public:
  enum class Kind { None, Json, Model, Array, Dictionary };
  using Array = std::vector<ROVAEValue>;
  using Dictionary = std::vector<std::pair<std::string, ROVAEValue>>;  // in declaration order

  ROVAEValue() = default;                                                   // no value
  ROVAEValue(ql::Json json) : kind_(Kind::Json), json_(std::move(json)) {}  // NOLINT: implicit
  ROVAEValue(std::shared_ptr<const ROVAEModel> model)                       // NOLINT: implicit
      : kind_(model ? Kind::Model : Kind::None), model_(std::move(model)) {}
  static ROVAEValue array(Array items);
  static ROVAEValue dictionary(Dictionary entries);

  Kind kind() const { return kind_; }
  const ql::Json& json() const { return json_; }
  const std::shared_ptr<const ROVAEModel>& model() const { return model_; }
  const Array& items() const { return array_; }
  const Dictionary& entries() const { return dictionary_; }

 private:
  Kind kind_ = Kind::None;
  ql::Json json_;
  std::shared_ptr<const ROVAEModel> model_;
  Array array_;
  Dictionary dictionary_;
};

class ROVAEModel {
 public:
  virtual ~ROVAEModel() = default;
  // The properties declared by the object's own class, by name, in declaration order. A derived
  // class lists only its own.
  virtual ROVAEValue::Dictionary rovae_ownProperties() const = 0;
};

}  // namespace ql
