/*
 * Holds the process-wide upload limit, the field lookups of a request and the reading of a POST
 * body. The listener drives TRequestBody: StartPart at each multipart part, Append with its bytes,
 * Finish at the end, then MoveInto to hand fields and files to the request. Its state goes from
 * Reading to TooLarge or Failed: Failed refuses every later call, while TooLarge lets a refused
 * file be drained and skips later files. Each spool file made is recorded and removed by the
 * destructor.
 */
#include "host/request.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace host {
namespace {

// Atomic, so a write from one thread and a read from another never race.
std::atomic<uint64_t> max_upload_bytes{kDefaultMaxUploadBytes};

}  // namespace

uint64_t MaxUploadBytes() {
    return max_upload_bytes.load();
}

void SetMaxUploadBytes(uint64_t bytes) {
    max_upload_bytes.store(bytes);
}

// Not found gives a static empty string, so the returned reference outlives the call; with
// duplicates the first field wins.
const std::string& TRequest::FieldValue(const TFields& fields, std::string_view name) {
    static const std::string kEmpty;
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [name](const auto& field) { return field.first == name; });
    return found == fields.end() ? kEmpty : found->second;
}

// Tells a field sent empty from one not sent at all, which ContentField alone cannot.
bool TRequest::HasContentField(std::string_view name) const {
    return std::any_of(ContentFields.begin(), ContentFields.end(),
                       [name](const auto& field) { return field.first == name; });
}

}  // namespace host

namespace host {

TRequestBody::TRequestBody(uint64_t max_file_bytes, uint64_t max_body_bytes,
                           std::string spool_folder)
    : max_file_bytes_(max_file_bytes),
      max_body_bytes_(max_body_bytes),
      spool_folder_(std::move(spool_folder)) {}

TRequestBody::~TRequestBody() {
    CloseFile();
    // Also tries files already removed on refusal; the result of remove is ignored.
    for (const std::string& path : spool_paths_)
        std::remove(path.c_str());
}

bool TRequestBody::Fail(std::string error) {
    state_ = TState::Failed;
    error_ = std::move(error);
    return false;
}

// Having no file open counts as success. The stream error flag is read before fclose, because
// fclose flushes buffered bytes and can fail on its own; both must succeed.
bool TRequestBody::CloseFile() {
    if (file_ == nullptr)
        return true;
    const bool written = std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return written && closed;
}

bool TRequestBody::StartPart(const std::string& name, const std::string& file_name,
                             const std::string& content_type) {
    if (state_ == TState::Failed)
        return false;
    // The previous part's file is closed first, so a write error that only shows at its close
    // fails the body here.
    if (!CloseFile())
        return Fail("Unable to write an uploaded file to \"" + spool_folder_ + "\"");
    if (file_name.empty() && content_type.empty()) {
        // The field starts empty; Append fills it while part_ is Field.
        fields_.emplace_back(name, std::string());
        part_ = TPart::Field;
        return true;
    }
    // A file input left empty, or any part after a refused file: nothing to keep.
    if (file_name.empty() || state_ == TState::TooLarge) {
        part_ = TPart::Skipped;
        return true;
    }
    std::error_code ignored;
    // A failure here is ignored on purpose, since mkstemp then fails and reports it.
    std::filesystem::create_directories(spool_folder_, ignored);
    // The prefix is joined to spool_folder_ directly, so the folder must end with a separator for
    // the file to land inside it.
    std::string path = spool_folder_ + std::string(kSpoolPrefix) + "XXXXXX";
    const int descriptor = ::mkstemp(path.data());
    if (descriptor < 0)
        return Fail("Unable to create a file in \"" + spool_folder_ + "\"");
    // Recorded before fdopen, so the destructor removes the file even if fdopen fails.
    spool_paths_.push_back(path);
    file_ = ::fdopen(descriptor, "wb");
    if (file_ == nullptr) {
        ::close(descriptor);
        return Fail("Unable to create a file in \"" + spool_folder_ + "\"");
    }
    files_.push_back({name, file_name, std::move(path), 0});
    part_ = TPart::File;
    return true;
}

bool TRequestBody::Append(std::string_view data) {
    if (state_ == TState::Failed)
        return false;
    // Counted before the part is checked, so field and skipped bytes count toward the body limit
    // too; going over returns false and stops the reading.
    total_bytes_ += data.size();
    if (total_bytes_ > max_body_bytes_) {
        state_ = TState::TooLarge;
        return false;
    }
    switch (part_) {
        case TPart::Plain:
            plain_body_.append(data);
            return true;
        case TPart::Field:
            fields_.back().second.append(data);
            return true;
        case TPart::Skipped:
            return true;
        case TPart::File:
            break;
    }
    TUploadedFile& file = files_.back();
    // With a limit of 10, a file of 8 bytes receiving 3 more reaches 11 and is refused. Returning
    // true lets the reader drain the rest, and StartPart skips every later file because the state
    // is TooLarge.
    if (file.Size + data.size() > max_file_bytes_) {
        // Refused: its bytes go at once, and nothing of this request will be served.
        CloseFile();
        std::remove(file.SpoolPath.c_str());
        state_ = TState::TooLarge;
        part_ = TPart::Skipped;
        return true;
    }
    if (std::fwrite(data.data(), 1, data.size(), file_) != data.size())
        return Fail("Unable to write an uploaded file to \"" + spool_folder_ + "\"");
    file.Size += data.size();
    return true;
}

// True also in TooLarge, so the caller must still check State().
bool TRequestBody::Finish() {
    if (!CloseFile())
        return Fail("Unable to write an uploaded file to \"" + spool_folder_ + "\"");
    return state_ != TState::Failed;
}

// spool_paths_ stays here, so the request's SpoolPath values are valid only while this object
// lives.
void TRequestBody::MoveInto(TRequest& request) {
    request.ContentFields = std::move(fields_);
    request.Files = std::move(files_);
}

}  // namespace host
