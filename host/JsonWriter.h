#pragma once
// A small streaming JSON writer with two-space indentation: enough for state dumps, with strings
// escaped so that any label text or key stays valid JSON.

#include <string>
#include <vector>

class JsonWriter {
  public:
    /// Starts an object ("{"); inside an object, call key() first.
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    /// The name of the next value inside an object.
    void key(const std::string& name);
    void value(const std::string& text);
    void value(const char* text) { value(std::string(text)); }
    void value(long long number);
    void value(int number) { value(static_cast<long long>(number)); }
    void value(double number);
    void value(bool flag);
    void null();
    /// The document so far, ending in a newline once the outermost value is closed.
    const std::string& text() const { return out_; }

  private:
    void beforeValue();
    void newline();
    static std::string escape(const std::string& text);

    std::string out_;
    // Per open container: whether it already has a member.
    std::vector<bool> hasMember_;
    bool afterKey_ = false;
};
