/*
 * Sends the app's HTTP requests through the shared transport and reduces each reply to a JSON
 * value or an HttpError. GET puts the form-encoded params in the query and POST puts them in the
 * body. acceptReply checks transport, status, media type and JSON, in that order. With useCache,
 * accepted bodies are kept in memory under method, URL and body, and they answer later when the
 * network is not connected. Downloads write to a ".tmp" file, which is renamed over the
 * destination only for a 2xx reply that is not a text message.
 */
#include "foundation/HttpRequest.h"

#include <algorithm>
#include <system_error>

#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/ToastHook.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/loop/MainLoop.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Image.h"

namespace ql {
namespace fs = std::filesystem;
using platform::HttpErrorKind;

namespace {

bool acceptedMediaType(const std::string& mediaType) {
  // Compares exactly with what mediaType() returns; any other type, such as an image, is refused
  // as BadContentType.
  return mediaType == "text/plain" || mediaType == "application/json" || mediaType == "text/html";
}

// Checks a reply of GET, POST or upload: status, media type, then a JSON object or array.
std::optional<Json> acceptReply(const platform::HttpResponse& r, HttpError& error) {
  if (!r.transportOk()) {
    error = HttpError::fromTransport(r);
    return std::nullopt;
  }
  // Any status outside 200-299 becomes BadStatus carrying that status.
  if (r.status < 200 || r.status > 299) {
    error = {HttpError::Kind::BadStatus, r.status, "status " + std::to_string(r.status)};
    return std::nullopt;
  }
  if (!acceptedMediaType(r.mediaType())) {
    error = {HttpError::Kind::BadContentType, r.status, "content type \"" + r.contentType + "\""};
    return std::nullopt;
  }
  auto parsed = StringUtils::parseJSON(r.body);
  if (!parsed) {
    error = {HttpError::Kind::BadBody, r.status, "the body is not a JSON object or array"};
    return std::nullopt;
  }
  return parsed;
}

std::string formBody(const std::optional<Json>& params) {
  // No params give an empty form, so GET adds no query and POST sends an empty body.
  if (!params) return {};
  return TavuApiHttpUrlString::queryString(TavuApiHttpUrlString::pairsOf(*params));
}

double timeoutOf(const std::optional<Json>& params) {
  if (!params || !params->is_object() || !params->contains("timeout")) {
    return HttpRequest::kDefaultTimeout;
  }
  const int64_t seconds = StringUtils::toInteger((*params)["timeout"]);
  // A "timeout" member of 30 gives 30 seconds. Zero or a negative value falls back to
  // kDefaultTimeout.
  return seconds > 0 ? static_cast<double>(seconds) : HttpRequest::kDefaultTimeout;
}

}  // namespace

platform::HttpTransport& HttpRequest::transport() {
  auto& t = platform::HttpTransport::shared();
  // The CA bundle is set from the configuration on every call, so each request uses the current
  // setting.
  t.setCaBundle(platform::Config::shared().string("caBundle"));
  return t;
}

const char* httpErrorKindName(HttpError::Kind kind) {
  switch (kind) {
    case HttpError::Kind::NotConnected:
      return "not connected";
    case HttpError::Kind::CannotFindHost:
      return "cannot find host";
    case HttpError::Kind::Refused:
      return "connection refused";
    case HttpError::Kind::TimedOut:
      return "timed out";
    case HttpError::Kind::Tls:
      return "TLS failure";
    case HttpError::Kind::Cancelled:
      return "cancelled";
    case HttpError::Kind::LocalFile:
      return "local file error";
    case HttpError::Kind::Other:
      return "transport error";
    case HttpError::Kind::BadStatus:
      return "bad status";
    case HttpError::Kind::BadContentType:
      return "bad content type";
    case HttpError::Kind::BadBody:
      return "bad body";
    case HttpError::Kind::Offline:
      return "offline";
  }
  return "unknown";
}

HttpError HttpError::fromTransport(const platform::HttpResponse& response) {
  Kind kind = Kind::Other;
  switch (response.error) {
    // None and Other both map to Other, keeping the transport's status and message.
    case HttpErrorKind::None:
    case HttpErrorKind::Other:
      kind = Kind::Other;
      break;
    case HttpErrorKind::NotConnected:
      kind = Kind::NotConnected;
      break;
    case HttpErrorKind::CannotFindHost:
      kind = Kind::CannotFindHost;
      break;
    case HttpErrorKind::Refused:
      kind = Kind::Refused;
      break;
    case HttpErrorKind::TimedOut:
      kind = Kind::TimedOut;
      break;
    case HttpErrorKind::Tls:
      kind = Kind::Tls;
      break;
    case HttpErrorKind::Cancelled:
      kind = Kind::Cancelled;
      break;
    case HttpErrorKind::LocalFile:
      kind = Kind::LocalFile;
      break;
  }
  return {kind, response.status, response.errorMessage};
}

std::string HttpError::describe() const {
  std::string out = httpErrorKindName(kind);
  // Example: TimedOut with detail "after 30 s" reads "timed out: after 30 s"; an empty detail
  // leaves just the kind name.
  if (!detail.empty()) out += ": " + detail;
  return out;
}

UploadFile UploadFile::bytes(std::string data, std::optional<std::string> name,
                             std::optional<std::string> type) {
  UploadFile f;
  f.data = std::move(data);
  f.name = std::move(name);
  f.type = std::move(type);
  return f;
}

UploadFile UploadFile::file(const std::string& urlOrPath, std::optional<std::string> name,
                            std::optional<std::string> type) {
  UploadFile f;
  constexpr std::string_view kScheme = "file://";
  f.path = urlOrPath.starts_with(kScheme) ? fs::path(urlOrPath.substr(kScheme.size()))
                                          : fs::path(urlOrPath);
  f.name = std::move(name);
  f.type = std::move(type);
  return f;
}

UploadFile UploadFile::image(std::shared_ptr<const ui::Image> picture,
                             std::optional<std::string> name, std::optional<std::string> type) {
  return image(
      [picture = std::move(picture)](double quality) {
        // Encoding runs at upload time with the quality chosen there. A null picture or a failed
        // encoding gives an empty body.
        return picture ? picture->jpegData(quality).value_or(std::string()) : std::string();
      },
      std::move(name), std::move(type));
}

UploadFile UploadFile::image(std::function<std::string(double)> encodeJpeg,
                             std::optional<std::string> name, std::optional<std::string> type) {
  UploadFile f;
  f.encodeJpeg = std::move(encodeJpeg);
  f.name = std::move(name);
  f.type = std::move(type);
  return f;
}

// --- the cache of the use-cache path ---------------------------------------------------------

void HttpRequest::MemoryCache::put(const std::string& key, std::string body) {
  std::lock_guard lock(mutex);
  // A body larger than the whole capacity is not stored, and an earlier entry under the key is
  // left as it was.
  if (body.size() > kMemoryCacheCapacity) return;
  if (auto it = bodies.find(key); it != bodies.end()) {
    size -= it->second.size();
    bodies.erase(it);
    // Replacing a key first takes its old body out of the size and the order, so it rejoins at the
    // newest end.
    order.erase(std::find(order.begin(), order.end(), key));
  }
  // Evicts by insertion order, oldest first. With bodies of 60 and 30 in a capacity of 100, a new
  // 50 drops the 60 and keeps the 30.
  while (size + body.size() > kMemoryCacheCapacity && !order.empty()) {
    auto oldest = bodies.find(order.front());
    size -= oldest->second.size();
    bodies.erase(oldest);
    order.erase(order.begin());
  }
  size += body.size();
  order.push_back(key);
  bodies.emplace(key, std::move(body));
}

std::optional<std::string> HttpRequest::MemoryCache::get(const std::string& key) {
  std::lock_guard lock(mutex);
  auto it = bodies.find(key);
  if (it == bodies.end()) return std::nullopt;
  // Returns a copy under the lock and does not refresh the order, so a body read often is still
  // evicted first.
  return it->second;
}

// --- the client ------------------------------------------------------------------------------

HttpRequest& HttpRequest::sharedHttpRequest() {
  // The shared client is never destroyed, so transport callbacks that capture this for it never
  // outlive it.
  static HttpRequest* instance = new HttpRequest();  // lives until the process ends
  return *instance;
}

std::string HttpRequest::getRequestUrl(const std::string& path) {
  // Full http or https URLs pass through; a path such as "/a.htm" gets the configured app server
  // in front.
  if (path.starts_with("http://") || path.starts_with("https://")) return path;
  return platform::Config::shared().string(platform::Config::kAppServer) + path;
}

double HttpRequest::getImageQuality(int code) {
  // Maps upload quality codes to JPEG qualities, and any other code gives 0. The upload overloads
  // without a code pass 1, which gives 0.5.
  switch (code) {
    case 1:
      return 0.5;
    case 2:
      return 0.8;
    case 3:
      return 0.6;
    case 4:
      return 0.4;
    default:
      return 0;
  }
}

std::string HttpRequest::describeRequest(const std::string& url,
                                         const std::optional<Json>& params) {
  // Params and URL pass through LogMask before they are logged; absent params print "(null)".
  const std::string shown = params ? platform::LogMask::params(*params).dump(2) : "(null)";
  return "Request info:\nurl:" + platform::LogMask::url(url) + "\nparams:" + shown;
}

void HttpRequest::handlerSuccess(const Json&) {}

void HttpRequest::handlerError(const HttpError& error, bool showErrors) {
  QL_LOGE("{}", error.describe());
  // Every error is logged. Only NotConnected, and only when showErrors holds, also shows the
  // network toast.
  if (showErrors && error.kind == HttpError::Kind::NotConnected) {
    // ToastHook::show posts to the main loop when called from elsewhere.
    ToastHook::show(kNetworkErrorText, ToastHook::kDurationShort);
  }
}

void HttpRequest::get(const std::string& path, const std::optional<Json>& params,
                      Completion complete) {
  sendRequest(path, "GET", params, false, std::move(complete), true);
}

void HttpRequest::get(const std::string& path, const std::optional<Json>& params, bool useCache,
                      Completion complete) {
  sendRequest(path, "GET", params, useCache, std::move(complete), true);
}

void HttpRequest::post(const std::string& path, const std::optional<Json>& params,
                       Completion complete) {
  sendRequest(path, "POST", params, false, std::move(complete), true);
}

void HttpRequest::post(const std::string& path, const std::optional<Json>& params,
                       Completion complete, bool errors) {
  sendRequest(path, "POST", params, false, std::move(complete), errors);
}

void HttpRequest::post(const std::string& path, const std::optional<Json>& params,
                       DetailedCompletion complete) {
  sendRequest(path, "POST", params, false, std::move(complete), true);
}

void HttpRequest::sendRequest(const std::string& path, const std::string& method,
                              const std::optional<Json>& params, bool useCache, Completion complete,
                              bool errors) {
  DetailedCompletion detailed;
  if (complete) {
    // Wraps the plain completion so the error is dropped. A null completion stays empty, so
    // nothing is called back.
    detailed = [complete = std::move(complete)](bool ok, std::optional<Json> reply,
                                                const std::optional<HttpError>&) {
      complete(ok, std::move(reply));
    };
  }
  sendRequest(path, method, params, useCache, std::move(detailed), errors);
}

void HttpRequest::sendRequest(const std::string& path, const std::string& method,
                              const std::optional<Json>& params, bool useCache,
                              DetailedCompletion complete, bool errors) {
  // The offline check comes first. The completion runs before this returns, with a JSON error text
  // and an Offline HttpError, and nothing is sent.
  if (!TavuAppUtils::hasConnected(true)) {
    if (complete) {
      complete(false, Json{{"error", TavuAppUtils::kNoNetworkText}},
               HttpError{HttpError::Kind::Offline, 0, "the network flag is off"});
    }
    return;
  }
  std::string url = getRequestUrl(path);
  QL_LOGD("{}", describeRequest(url, params));

  platform::HttpRequestData outgoing;
  outgoing.method = method;
  outgoing.timeoutSeconds = timeoutOf(params);
  const std::string form = formBody(params);
  if (method == "GET") {
    // Appends with "&" when the URL already has a query: "x?a=1" plus "b=2" gives "x?a=1&b=2".
    if (!form.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + form;
  } else {
    outgoing.body = form;
    outgoing.headers.emplace_back("Content-Type",
                                  "application/x-www-form-urlencoded; charset=utf-8");
  }
  outgoing.url = url;
  // Method, full URL and body together form the key. The same path with other params, or with
  // another method, gets a separate entry.
  const std::string cacheKey = method + " " + url + "\n" + outgoing.body;

  transport().send(std::move(outgoing), [this, complete = std::move(complete), errors, useCache,
                                         cacheKey](platform::HttpResponse response) {
    HttpError error;
    std::optional<Json> reply = acceptReply(response, error);
    if (useCache) {
      if (reply) {
        // Stored only after acceptReply passed, so cached bodies have already met the status and
        // media-type checks.
        cache_.put(cacheKey, response.body);
      } else if (error.kind == HttpError::Kind::NotConnected) {
        // Offline: a cached body answers, parsed as a fresh one would be.
        auto cached = cache_.get(cacheKey);
        // An empty cached body is skipped. A body that does not parse leaves reply empty, and the
        // NotConnected error stands.
        if (cached && !cached->empty()) reply = StringUtils::parseJSON(*cached);
      }
    }
    if (reply) {
      // The completion runs before handlerSuccess, and on failure it runs before handlerError.
      if (complete) complete(true, *reply, std::nullopt);
      handlerSuccess(*reply);
      return;
    }
    if (complete) complete(false, std::nullopt, error);
    // handlerError receives the errors flag, so a post with errors set to false logs the error but
    // shows no toast.
    handlerError(error, errors);
  });
}

platform::HttpOperationPtr HttpRequest::upload(const std::string& path,
                                               const std::optional<Json>& params,
                                               const std::vector<UploadFile>& files,
                                               Completion complete) {
  return upload(path, params, files, 1, Progress(), std::move(complete));
}

platform::HttpOperationPtr HttpRequest::upload(const std::string& path,
                                               const std::optional<Json>& params,
                                               const std::vector<UploadFile>& files, int quality,
                                               Completion complete) {
  return upload(path, params, files, quality, Progress(), std::move(complete));
}

platform::HttpOperationPtr HttpRequest::upload(const std::string& path,
                                               const std::optional<Json>& params,
                                               const std::vector<UploadFile>& files,
                                               Progress process, Completion complete) {
  return upload(path, params, files, 1, std::move(process), std::move(complete));
}

platform::HttpOperationPtr HttpRequest::upload(const std::string& path,
                                               const std::optional<Json>& params,
                                               const std::vector<UploadFile>& files, int quality,
                                               Progress process, Completion complete) {
  platform::HttpRequestData outgoing;
  outgoing.method = "POST";
  outgoing.url = getRequestUrl(path);
  // Uploads always take kUploadTimeout; a "timeout" param does not apply here.
  outgoing.timeoutSeconds = kUploadTimeout;
  std::string fieldName = "fileItem";
  if (params && params->is_object()) {
    // The multipart field name defaults to "fileItem" and is replaced by an "uploadName" param.
    if (params->contains("uploadName")) fieldName = StringUtils::toString((*params)["uploadName"]);
    for (const auto& [key, value] : TavuApiHttpUrlString::pairsOf(*params)) {
      // Each pair from pairsOf becomes its own part.
      outgoing.parts.push_back(platform::HttpPart{key, std::nullopt, std::nullopt, value, {}});
    }
  }
  const double jpegQuality = getImageQuality(quality);
  for (const auto& f : files) {
    platform::HttpPart part;
    part.name = fieldName;
    part.fileName = f.name.value_or("");
    part.contentType = f.type.value_or("image/jpeg");
    // A path is sent from the file, and an encoder is run at the chosen JPEG quality. Otherwise
    // the raw bytes go, empty when none were given. A missing name becomes "" and a missing type
    // becomes "image/jpeg".
    if (f.path) {
      part.file = *f.path;
    } else if (f.encodeJpeg) {
      part.data = f.encodeJpeg(jpegQuality);
    } else {
      part.data = f.data.value_or("");
    }
    outgoing.parts.push_back(std::move(part));
  }
  if (process) {
    outgoing.uploadProgress = [process](int64_t sent, int64_t expected) {
      // A zero expected size reports 0% instead of dividing; 512 of 2048 sent logs 25%.
      const int64_t percent = expected == 0 ? 0 : 100 * sent / expected;
      QL_LOGD("upload process:{:02}% ({}/{})", percent, sent, expected);
      process(sent, expected);
    };
  }
  return transport().send(
      std::move(outgoing), [this, complete = std::move(complete)](platform::HttpResponse response) {
        HttpError error;
        std::optional<Json> reply = acceptReply(response, error);
        if (!reply) {
          // A reply refused by acceptReply reaches the completion as false with no reply.
          if (complete) complete(false, std::nullopt);
          return;
        }
        const bool accepted =
            reply->is_object() && StringUtils::toInteger(reply->value("success", Json())) != 0;
        if (complete) complete(accepted, *reply);
        if (!accepted) handlerSuccess(*reply);
      });
}

platform::HttpOperationPtr HttpRequest::download(const std::string& path,
                                                 const std::optional<Json>& params,
                                                 const fs::path& filePath, Completion complete) {
  return download(path, params, filePath, Progress(), std::move(complete));
}

platform::HttpOperationPtr HttpRequest::download(const std::string& path,
                                                 const std::optional<Json>& params,
                                                 const fs::path& filePath, Progress process,
                                                 Completion complete) {
  return download(path, params, filePath, std::move(process), std::nullopt, std::move(complete));
}

platform::HttpOperationPtr HttpRequest::download(const std::string& path,
                                                 const std::optional<Json>& params,
                                                 const fs::path& filePath, int64_t maxBytes,
                                                 Completion complete) {
  return download(path, params, filePath, Progress(), maxBytes, std::move(complete));
}

platform::HttpOperationPtr HttpRequest::download(const std::string& path,
                                                 const std::optional<Json>& params,
                                                 const fs::path& filePath, Progress process,
                                                 std::optional<int64_t> maxBytes,
                                                 Completion complete) {
  std::string url = getRequestUrl(path);
  const std::string form = formBody(params);
  // Params go into the query, as for GET.
  if (!form.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + form;
  fs::path temp = filePath;
  temp += ".tmp";
  std::error_code ec;
  // Any leftover ".tmp" from an earlier attempt is removed before the transport writes there;
  // "a.mp4" downloads into "a.mp4.tmp".
  fs::remove(temp, ec);

  platform::HttpRequestData outgoing;
  outgoing.url = url;
  outgoing.timeoutSeconds = kDownloadTimeout;
  outgoing.downloadTo = temp;
  outgoing.downloadProgress = std::move(process);
  outgoing.maxBodyBytes = maxBytes;
  return transport().send(std::move(outgoing), [temp, filePath, complete = std::move(complete)](
                                                   platform::HttpResponse response) {
    std::error_code ec;
    // A transport failure or a status outside 2xx removes the partial file and reports false,
    // leaving filePath as it was.
    if (!response.transportOk() || response.status < 200 || response.status > 299) {
      fs::remove(temp, ec);
      QL_LOGE("download of {} failed: {}", filePath.filename().string(),
              response.transportOk() ? "status " + std::to_string(response.status)
                                     : HttpError::fromTransport(response).describe());
      if (complete) complete(false, std::nullopt);
      return;
    }
    const std::string media = response.mediaType();
    if (media == "text/html" || media == "application/json") {
      // The server answered with a message instead of the file: nothing is written.
      auto body = platform::readFile(temp);
      fs::remove(temp, ec);
      if (complete) {
        // The message body, if it parses, goes to the completion with false so the caller can read
        // it.
        complete(false, body ? StringUtils::parseJSON(*body) : std::nullopt);
      }
      return;
    }
    // Renamed over the destination in one step: a failed rename keeps the file that was there.
    fs::rename(temp, filePath, ec);
    const bool moved = !ec;
    if (!moved) {
      QL_LOGE("download of {} not kept: {}", filePath.filename().string(), ec.message());
      // The temp file is also removed when the rename fails, so no ".tmp" is left behind either
      // way.
      fs::remove(temp, ec);
    }
    if (complete) complete(moved, std::nullopt);
  });
}

}  // namespace ql
