/*
 * Builds indented JSON text in out_ as the caller opens containers and adds keys and values.
 * hasMember_ holds one flag per open container, so its size gives the indent and its last flag
 * tells whether a comma is due. Each begin call needs its matching end, and inside an object each
 * value needs a key first.
 */
#include "host/JsonWriter.h"

#include <cmath>
#include <cstdio>

void JsonWriter::newline() {
    out_ += '\n';
    out_.append(hasMember_.size() * 2, ' ');
}

// For {"a": 1, "b": 2}, key a starts a line without a comma, 1 only clears afterKey_ and stays on
// that line, and key b adds the comma. At the top level nothing is written.
void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasMember_.empty()) {
        if (hasMember_.back())
            out_ += ',';
        hasMember_.back() = true;
        newline();
    }
}

void JsonWriter::beginObject() {
    beforeValue();
    out_ += '{';
    hasMember_.push_back(false);
}

void JsonWriter::endObject() {
    // Read before the pop, which makes newline() indent the brace to the parent's level. An empty
    // object stays on one line as {}.
    const bool had = hasMember_.back();
    hasMember_.pop_back();
    if (had)
        newline();
    out_ += '}';
    if (hasMember_.empty())
        out_ += '\n';
}

void JsonWriter::beginArray() {
    beforeValue();
    out_ += '[';
    hasMember_.push_back(false);
}

void JsonWriter::endArray() {
    const bool had = hasMember_.back();
    hasMember_.pop_back();
    if (had)
        newline();
    out_ += ']';
    if (hasMember_.empty())
        out_ += '\n';
}

void JsonWriter::key(const std::string& name) {
    beforeValue();
    out_ += escape(name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::value(const std::string& text) {
    beforeValue();
    out_ += escape(text);
}

void JsonWriter::value(long long number) {
    beforeValue();
    out_ += std::to_string(number);
}

void JsonWriter::value(double number) {
    beforeValue();
    if (!std::isfinite(number)) {
        out_ += "null";  // JSON has no infinities
        return;
    }
    // Six significant digits are kept, so 1234567.0 becomes 1.23457e+06; the longest result fits
    // easily.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", number);
    out_ += buf;
}

void JsonWriter::value(bool flag) {
    beforeValue();
    out_ += flag ? "true" : "false";
}

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

std::string JsonWriter::escape(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so UTF-8 bytes from 0x80 up don't turn negative and pass for control characters;
    // they are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}
