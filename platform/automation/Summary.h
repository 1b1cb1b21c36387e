#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vexa {

// The JSON summary a run writes at exit: fields in the order they were first set.
class Summary {
public:
    Summary();
    ~Summary();
    Summary(const Summary&) = delete;
    Summary& operator=(const Summary&) = delete;

    void Set(const std::string& key, int value);
    void Set(const std::string& key, long long value);
    void Set(const std::string& key, double value);
    void Set(const std::string& key, bool value);
    void Set(const std::string& key, const std::string& value);
    void Set(const std::string& key, const char* value) { Set(key, std::string(value)); }
    void SetNull(const std::string& key);
    void Set(const std::string& key, const std::map<std::string, int>& counts);
    void Set(const std::string& key, const std::vector<std::string>& list);
    // A list of objects of string fields (analytics events).
    void Set(const std::string& key, const std::vector<std::map<std::string, std::string>>& objects);

    // Appends `object`'s fields as one more entry of the list `key` (a campaign's levels).
    void Append(const std::string& key, const Summary& object);

    std::string Text() const;
    // Writes to `file`, or to standard output for "-". False (and a log line) when it cannot.
    bool Write(const std::string& file) const;

private:
    struct Fields;
    std::unique_ptr<Fields> fields;
};

} // namespace vexa
