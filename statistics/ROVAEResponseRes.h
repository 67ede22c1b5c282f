#pragma once
// The outcome of one request of the statistics component: the parsed reply, or the error.
#include <optional>
#include <string>

#include "platform/Json.h"

namespace ql {

struct ROVAEError {
  std::string domain;  // "" for an unreadable reply, the transport's error kind otherwise
  long code = 0;       // the HTTP status for an unreadable reply
  std::string description;
};

struct ROVAEResponseRes {
  std::optional<Json> respObj;  // a JSON object or array
  std::optional<ROVAEError> error;

  static ROVAEResponseRes resWithRespObj(std::optional<Json> respObj,
                                         std::optional<ROVAEError> error) {
    return ROVAEResponseRes{std::move(respObj), std::move(error)};
  }
};

}  // namespace ql
