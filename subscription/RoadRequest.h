#pragma once
// The unsigned requests of the subscription road, where nobody is logged in: the application
// server's path, "?" and the pairs in the given order, each key and value encoded on its own, sent
// as a POST with an empty body or as a GET. Also the ways the road reads a reply, what its
// look-ups and queries show on failure, and the completion that reaches a screen only while it
// lives. Main loop only.
#include <memory>
#include <optional>
#include <string>

#include "foundation/HttpRequest.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "platform/Json.h"

namespace ql {

class RoadRequest {
 public:
  using Pairs = TavuApiHttpUrlString::QueryPairs;
  using Completion = HttpRequest::Completion;
  using DetailedCompletion = HttpRequest::DetailedCompletion;
  using Failure = std::optional<HttpError>;

  static void post(const std::string& path, const Pairs& pairs, Completion complete);
  static void post(const std::string& path, const Pairs& pairs, DetailedCompletion complete);
  static void get(const std::string& path, const Pairs& pairs, Completion complete);

  // The road's success: "success" is the text "1" (the grade list reads it more loosely).
  static bool accepted(bool ok, const std::optional<Json>& reply);
  // The reply's "message" when it is a text that is not blank, else `fallback`.
  static std::string messageOr(const std::optional<Json>& reply, const std::string& fallback);
  // What a failed look-up or query shows: nothing when the HTTP client answered for itself that
  // there is no network (it sent nothing and its own toast says so), else `messageOr`.
  static std::optional<std::string> failureText(const Failure& failure,
                                                const std::optional<Json>& reply,
                                                const std::string& fallback);

  // A completion that calls `handle` on the screen while it lives. A screen that is gone only
  // loses its overlay (when `overlay`), which it showed on the key window.
  template <class T>
  static Completion to(const std::shared_ptr<T>& screen,
                       void (T::*handle)(bool, const std::optional<Json>&), bool overlay) {
    std::weak_ptr<T> weak = screen;
    return [weak, handle, overlay](bool ok, std::optional<Json> reply) {
      if (auto s = weak.lock()) {
        ((*s).*handle)(ok, reply);
      } else if (overlay) {
        LoadingView::dismiss();
      }
    };
  }
  // The same for a handler that also hears why the request failed.
  template <class T>
  static DetailedCompletion to(const std::shared_ptr<T>& screen,
                               void (T::*handle)(bool, const std::optional<Json>&, const Failure&),
                               bool overlay) {
    std::weak_ptr<T> weak = screen;
    return [weak, handle, overlay](bool ok, std::optional<Json> reply, const Failure& failure) {
      if (auto s = weak.lock()) {
        ((*s).*handle)(ok, reply, failure);
      } else if (overlay) {
        LoadingView::dismiss();
      }
    };
  }
};

}  // namespace ql
