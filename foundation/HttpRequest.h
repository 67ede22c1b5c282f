#pragma once
// The one HTTP client of the app (`sharedHttpRequest`): JSON requests by GET and POST, multipart
// uploads and downloads to a file, over the platform transport. It completes paths against the
// application server's address, applies the time-outs, accepts only JSON replies of the expected
// content types, short-cuts when the network flag is off, logs requests with their values masked
// and shows the network-error toast. Completions and progress run on the main loop (except the
// no-network completion, which runs at once on the caller's thread); requests may be issued from
// any thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"
#include "platform/http/HttpTransport.h"

namespace ql::ui {
class Image;
}

namespace ql {

// Why a request failed, by kind: transport kinds and the reply checks of this client.
struct HttpError {
  enum class Kind {
    NotConnected,  // no route to the network (the only kind the user is told about)
    CannotFindHost,
    Refused,
    TimedOut,
    Tls,
    Cancelled,
    LocalFile,
    Other,
    BadStatus,       // status outside 200-299
    BadContentType,  // not text/plain, application/json or text/html
    BadBody,         // not a JSON object or array
    Offline,         // the network flag is off: nothing was sent, and the user has been told
  };
  Kind kind = Kind::Other;
  long status = 0;
  std::string detail;

  static HttpError fromTransport(const platform::HttpResponse& response);
  std::string describe() const;
};
const char* httpErrorKindName(HttpError::Kind kind);

// One file of an upload. Exactly one of the content members is set (see the factories).
struct UploadFile {
  std::optional<std::string> data;                // bytes
  std::optional<std::filesystem::path> path;      // streamed from disk
  std::function<std::string(double)> encodeJpeg;  // an image: its JPEG bytes at a quality 0..1
  std::optional<std::string> name;                // the part's file name
  std::optional<std::string> type;                // MIME type; "image/jpeg" when absent

  static UploadFile bytes(std::string data, std::optional<std::string> name = std::nullopt,
                          std::optional<std::string> type = std::nullopt);
  // A text: a "file://" URL, else a file path.
  static UploadFile file(const std::string& urlOrPath,
                         std::optional<std::string> name = std::nullopt,
                         std::optional<std::string> type = std::nullopt);
  // A picture, JPEG-encoded with the screen kit's encoder at the upload's quality.
  static UploadFile image(std::shared_ptr<const ui::Image> picture,
                          std::optional<std::string> name = std::nullopt,
                          std::optional<std::string> type = std::nullopt);
  // Any other picture source with its own encoder.
  static UploadFile image(std::function<std::string(double)> encodeJpeg,
                          std::optional<std::string> name = std::nullopt,
                          std::optional<std::string> type = std::nullopt);
};

class HttpRequest {
 public:
  // (success, object): the parsed reply, {"error": ...} when offline, or nothing.
  using Completion = std::function<void(bool success, std::optional<Json> object)>;
  // The same, and on failure why: the transport's kind, the reply check that refused the answer,
  // or `Offline`. Callers that must tell "no network" from other failures take this one.
  using DetailedCompletion = std::function<void(bool success, std::optional<Json> object,
                                                const std::optional<HttpError>& failure)>;
  using Progress = std::function<void(int64_t done, int64_t expected)>;

  static HttpRequest& sharedHttpRequest();

  void get(const std::string& path, const std::optional<Json>& params, Completion complete);
  void get(const std::string& path, const std::optional<Json>& params, bool useCache,
           Completion complete);
  void post(const std::string& path, const std::optional<Json>& params, Completion complete);
  void post(const std::string& path, const std::optional<Json>& params, Completion complete,
            bool errors);
  void post(const std::string& path, const std::optional<Json>& params,
            DetailedCompletion complete);
  void sendRequest(const std::string& path, const std::string& method,
                   const std::optional<Json>& params, bool useCache, Completion complete,
                   bool errors);
  void sendRequest(const std::string& path, const std::string& method,
                   const std::optional<Json>& params, bool useCache, DetailedCompletion complete,
                   bool errors);

  // Multipart uploads: every parameter a form field, one part per file under the field name
  // "uploadName" (else "fileItem"). Outcome by the reply's "success" (its integer value != 0).
  platform::HttpOperationPtr upload(const std::string& path, const std::optional<Json>& params,
                                    const std::vector<UploadFile>& files, Completion complete);
  platform::HttpOperationPtr upload(const std::string& path, const std::optional<Json>& params,
                                    const std::vector<UploadFile>& files, int quality,
                                    Completion complete);
  platform::HttpOperationPtr upload(const std::string& path, const std::optional<Json>& params,
                                    const std::vector<UploadFile>& files, Progress process,
                                    Completion complete);
  platform::HttpOperationPtr upload(const std::string& path, const std::optional<Json>& params,
                                    const std::vector<UploadFile>& files, int quality,
                                    Progress process, Completion complete);

  // Downloads to `filePath` through "<filePath>.tmp". A JSON or HTML answer is a message, not
  // the file: (false, parsed message or nothing), and the destination is left as it was.
  platform::HttpOperationPtr download(const std::string& path, const std::optional<Json>& params,
                                      const std::filesystem::path& filePath, Completion complete);
  platform::HttpOperationPtr download(const std::string& path, const std::optional<Json>& params,
                                      const std::filesystem::path& filePath, Progress process,
                                      Completion complete);
  // A body longer than `maxBytes` fails like any other download, and nothing of it is kept.
  platform::HttpOperationPtr download(const std::string& path, const std::optional<Json>& params,
                                      const std::filesystem::path& filePath, int64_t maxBytes,
                                      Completion complete);

  // The platform transport with the configured extra CA bundle ("caBundle", read on every call:
  // it may change at run time). Every client of the app's servers sends through it.
  static platform::HttpTransport& transport();

  // "http://" and "https://" texts unchanged; anything else appended to the server's address.
  static std::string getRequestUrl(const std::string& path);
  static double getImageQuality(int code);
  void handlerSuccess(const Json& reply);
  // Logs the error; with `showErrors`, a "not connected" error also shows the network toast.
  void handlerError(const HttpError& error, bool showErrors);

  // The request-info text for the log: the names of the address's and the parameters' values,
  // each value masked unless it names no person (platform::LogMask).
  static std::string describeRequest(const std::string& url, const std::optional<Json>& params);

  static constexpr size_t kMemoryCacheCapacity = 5 * 1024 * 1024;
  static constexpr double kDefaultTimeout = 30;
  static constexpr double kUploadTimeout = 180;
  static constexpr double kDownloadTimeout = 300;
  static constexpr const char* kNetworkErrorText = "网络不可用，请检查网络设置";

 private:
  HttpRequest() = default;
  platform::HttpOperationPtr download(const std::string& path, const std::optional<Json>& params,
                                      const std::filesystem::path& filePath, Progress process,
                                      std::optional<int64_t> maxBytes, Completion complete);

  // The small in-memory response cache of the use-cache path (bodies by request).
  struct MemoryCache {
    std::mutex mutex;
    std::map<std::string, std::string> bodies;
    std::vector<std::string> order;  // oldest first
    size_t size = 0;
    void put(const std::string& key, std::string body);
    std::optional<std::string> get(const std::string& key);
  };
  MemoryCache cache_;
};

}  // namespace ql
