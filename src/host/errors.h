#pragma once
// Exceptions a page handler throws when the request cannot go on; the dispatcher catches them
// in one place and answers with the matching HTTP status.

#include <stdexcept>
#include <string>

namespace host {

// The request names something that does not exist (a form, record or file): 404.
class ENotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The request is malformed for its action (an upload without exactly one file): 400.
class EBadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace host
