#pragma once
// Storage boxes: named key-value boxes in one SQLite database file.
// A box keeps its changes in memory until save(); restore points are written at once.
// Errors never throw: they give false (or an empty answer) and an ERROR line through storageLog.hpp.
// Boxes and the database are used from the main loop only.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine::storage {

// A stored value: a number, a text or a boolean.
using Value = std::variant<double, std::string, bool>;

// Keys are texts; number keys are kept as their shortest decimal text ("3", "2.5").
class Key {
public:
    Key(std::string text) : text_(std::move(text)) {}
    Key(const char* text) : text_(text) {}
    Key(double number);
    Key(int number) : Key(static_cast<double>(number)) {}
    Key(long long number) : Key(static_cast<double>(number)) {}
    const std::string& text() const { return text_; }
    friend bool operator<(const Key& a, const Key& b) { return a.text_ < b.text_; }
    friend bool operator==(const Key& a, const Key& b) { return a.text_ == b.text_; }

private:
    std::string text_;
};

class Database;

class Box {
public:
    const std::string& name() const { return name_; }

    void store(const Key& key, Value value);
    // Stores only when the key is absent; answers whether it stored.
    bool storeIfNew(const Key& key, Value value);
    // Stores a number only when the key is absent or holds a lower number; answers whether it stored.
    bool storeIfHigher(const Key& key, double value);
    std::optional<Value> retrieve(const Key& key) const;
    // Adds `by` to a number (a missing or non-number key counts from 0) and returns the new value.
    double increment(const Key& key, double by = 1.0);
    // Writes the box in one transaction; false (and an ERROR line) when it failed, and then nothing changed on disk.
    bool save();
    // Empties the box in memory (save() makes it stick). Restore points stay.
    void clear();
    // Deletes the box and its data on disk at once; restore points stay.
    bool destroy();
    // Every item in key order; number keys come back as their text.
    std::vector<std::pair<std::string, Value>> items() const;

    // Restore points: numbered copies of the box as it is in memory, written to the database at once.
    bool setRestorePoint(int number);
    bool deleteRestorePoint(int number);
    bool hasRestorePoint(int number) const;
    // Replaces the box's contents in memory by the restore point; false (ERROR line, box unchanged) if none.
    bool restore(int number);

private:
    friend class Database;
    Box(std::shared_ptr<Database> db, std::string name);
    // Runs `steps` on the database in one transaction; an ERROR line "Could not <what>: ..." when the
    // database is closed or a step failed.
    template <typename Steps>
    bool writeInTransaction(const std::string& what, Steps&& steps);
    std::weak_ptr<Database> db_;
    std::string name_;
    std::map<Key, Value> values_;
};

struct DatabaseSettings {
    // How long a read or write waits for another connection's lock before it fails.
    int busyTimeoutMs = 2000;
};

// One database file holding every box.
class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens (or creates) the file. A damaged or unreadable file is moved aside (never overwritten),
    // an ERROR line says where, and a fresh database starts. Never returns null.
    static std::shared_ptr<Database> open(const std::filesystem::path& file, DatabaseSettings settings = {});
    // A database that lives only in memory (tests, or when no file can be made).
    static std::shared_ptr<Database> openInMemory();
    ~Database();

    // The box of this name, loaded on first use and shared afterwards.
    std::shared_ptr<Box> box(const std::string& name);
    // Runs `work` as one transaction: the box writes it makes (save, destroy, restore points) all reach
    // the file together, or none does. False (ERROR line, nothing written) when `work` answers false or
    // any write in it failed. Calls may nest; the outermost one decides.
    bool writeTogether(const std::function<bool()>& work);
    // The file in use; empty when the database lives in memory.
    const std::filesystem::path& file() const { return file_; }
    bool isInMemory() const { return file_.empty(); }
    // Where a damaged file was moved at open, if it was.
    const std::optional<std::filesystem::path>& setAside() const { return setAside_; }

private:
    friend class Box;
    struct Impl;
    Database();
    std::unique_ptr<Impl> impl_;
    std::filesystem::path file_;
    std::optional<std::filesystem::path> setAside_;
    std::map<std::string, std::shared_ptr<Box>> boxes_;
};

} // namespace engine::storage
