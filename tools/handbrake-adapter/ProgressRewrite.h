#pragma once

#include <string>
#include <string_view>

namespace kv::handbrake {

// The rate part the program needs on every progress update: its progress rule
// only reads lines holding "fps, avg". Rates are unknown this early.
inline constexpr std::string_view missingRatePart = " (0.00 fps, avg 0.00 fps, ETA --h--m--s)";

// Rewrites the encoder's standard output on its way to the program. The
// encoder writes each progress update as "\rEncoding: task N of M, P %", and
// only adds " (… fps, avg … fps, ETA …)" after some seconds of encoding; an
// update without that part gets `missingRatePart` appended. Everything else
// passes through byte for byte.
//
// Output arrives in arbitrary pieces. Only a possible update is held back,
// from its "\r" until it is complete: a following byte other than " (" ends
// it, and so does `endUpdate()`, which the caller invokes when the stream has
// gone quiet (the encoder flushes each update whole) and at its end.
class ProgressRewriter {
public:
    // The bytes to write now for `piece`.
    std::string feed(std::string_view piece);
    // Releases a held update as complete; empty when nothing is held.
    std::string endUpdate();
    // Something is held back and waits for more bytes or endUpdate().
    bool holding() const { return !held_.empty(); }

private:
    enum class State { Passing, Matching, AfterPercent, AfterBlank };

    void take(char byte, std::string& out);
    void release(std::string& out, bool complete);

    State state_ = State::Passing;
    std::string held_;
};

} // namespace kv::handbrake
