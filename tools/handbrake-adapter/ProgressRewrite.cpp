/*
 * Rewrites progress updates with a byte-at-a-time state machine. In Passing, bytes go straight out
 * until a "\r" starts a hold. In Matching, held_ grows while matchUpdate still allows an update.
 * AfterPercent and AfterBlank inspect the bytes after a whole update. release sends held_ out and
 * returns to Passing, adding missingRatePart only when asked. The byte that ended a hold is then
 * taken again from Passing.
 */
#include "ProgressRewrite.h"

namespace kv::handbrake {

namespace {

enum class Match { No, Partial, Whole };

// How far `text` follows a bare progress update; '#' stands for digits.
Match matchUpdate(std::string_view text) {
    // '#' matches one to twelve digits. "\rEncoding: task 1 of 2, 45.67 %" is Whole. "\rEncoding:
    // task 1" is Partial, because the text ran out. "\rEncoding: tusk" is No.
    static constexpr std::string_view pattern = "\rEncoding: task # of #, #.# %";
    // Keeps what is held back small whatever the encoder writes.
    constexpr std::size_t maxDigits = 12;
    std::size_t t = 0;
    for (const char expected : pattern) {
        if (t == text.size()) {
            return Match::Partial;
        }
        if (expected != '#') {
            if (text[t++] != expected) {
                return Match::No;
            }
            continue;
        }
        std::size_t digits = 0;
        while (t < text.size() && text[t] >= '0' && text[t] <= '9') {
            ++t;
            if (++digits > maxDigits) {
                return Match::No;
            }
        }
        if (digits == 0) {
            return Match::No;
        }
    }
    // Bytes left over after the final '%' make the text No.
    return t == text.size() ? Match::Whole : Match::No;
}

} // namespace

std::string ProgressRewriter::feed(std::string_view piece) {
    std::string out;
    out.reserve(piece.size() + held_.size() + missingRatePart.size());
    for (const char byte : piece) {
        take(byte, out);
    }
    return out;
}

std::string ProgressRewriter::endUpdate() {
    std::string out;
    // Only a whole update with nothing after it gets the rate part. In Matching or AfterBlank, the
    // held bytes go out unchanged.
    release(out, state_ == State::AfterPercent);
    return out;
}

void ProgressRewriter::take(char byte, std::string& out) {
    switch (state_) {
    case State::Passing:
        if (byte == '\r') {
            held_ = byte;
            state_ = State::Matching;
        } else {
            out += byte;
        }
        return;
    case State::Matching:
        held_ += byte;
        switch (matchUpdate(held_)) {
        case Match::Partial:
            return;
        case Match::Whole:
            state_ = State::AfterPercent;
            return;
        case Match::No:
            // The failing byte comes back off held_ and is taken again after the release. A "\r"
            // that ends a false start can therefore begin a new match.
            held_.pop_back();
            release(out, false);
            take(byte, out);
            return;
        }
        return;
    case State::AfterPercent:
        if (byte == ' ') {
            held_ += byte;
            state_ = State::AfterBlank;
            return;
        }
        // A byte other than a blank right after "%" closes the update, which gets the rate part.
        release(out, true);
        take(byte, out);
        return;
    case State::AfterBlank:
        // " (" begins the encoder's own rate part; anything else is left
        // as the encoder wrote it.
        release(out, false);
        take(byte, out);
        return;
    }
}

void ProgressRewriter::release(std::string& out, bool complete) {
    out += held_;
    if (complete) {
        out += missingRatePart;
    }
    held_.clear();
    state_ = State::Passing;
}

} // namespace kv::handbrake
