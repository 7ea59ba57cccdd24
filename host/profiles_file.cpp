// Reading, checking and writing back the profiles file.
#include "profiles_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unordered_set>

#include "atomic_file.h"
#include "failure.h"
#include "input_file.h"

namespace {

using Json = nlohmann::ordered_json;
using Kind = sim::PrefsValue::Kind;

// The comparison is exact, so "target" does not match "Target". The result points into the
// constant table and stays valid for the whole run; nullptr means an unknown key, which
// ReadProfile reports.
const StoredSettingKey *FindKey(const std::string &name)
{
    for (const StoredSettingKey &key : StoredSettingKeys)
        if (name == key.name)
            return &key;
    return nullptr;
}

std::optional<LONG> AsLong(const Json &value)
{
    // The unsigned test has to come first, because is_number_integer is true for unsigned values
    // too: 18446744073709551615 read as int64_t would become -1 and pass the range check below. A
    // number written as 1.0 is a float to the parser and gets nullopt.
    if (value.is_number_unsigned()) {
        if (const auto number = value.get<uint64_t>(); number <= static_cast<uint64_t>(INT32_MAX))
            return static_cast<LONG>(number);
    } else if (value.is_number_integer()) {
        if (const auto number = value.get<int64_t>(); number >= INT32_MIN && number <= INT32_MAX)
            return static_cast<LONG>(number);
    }
    return std::nullopt;
}

// The profile in one object of the file; throws HostError for anything the plug-in could not take.
StoredProfile ReadProfile(const Json &object, std::size_t position, const std::string &path)
{
    // Until the name is known, messages identify the profile by its place in the array, counted
    // from 1.
    const std::string where = path + ": profile " + std::to_string(position + 1);
    if (!object.is_object())
        throw HostError(where + " is not an object");
    const auto name = object.find("name");
    if (name == object.end() || !name->is_string())
        throw HostError(where + " has no \"name\" text");
    StoredProfile profile{name->get<std::string>(), {}};
    const std::string prefix = path + ": profile \"" + profile.name + "\": ";
    for (const auto &[key, value] : object.items()) {
        if (key == "name")
            continue;
        const StoredSettingKey *setting = FindKey(key);
        if (setting == nullptr) {
            std::string keys = "name";
            for (const StoredSettingKey &known : StoredSettingKeys)
                keys += std::string(", ") + known.name;
            throw HostError(prefix + "unknown key \"" + key + "\" (the keys are " + keys + ")");
        }
        // The kind comes from the key table, not from the JSON value, so "Mono": 2 is kept as a
        // Bool holding 2. "Target": true is refused, since the boolean branch needs a Bool key and
        // AsLong returns nullopt for a boolean.
        sim::PrefsValue stored{setting->kind, 0, {}};
        if (setting->kind == Kind::Bool && value.is_boolean()) {
            stored.number = value.get<bool>() ? TRUE : FALSE;
        } else if (const auto number = AsLong(value)) {
            stored.number = *number;
        } else {
            throw HostError(prefix + "\"" + key + "\" must be " +
                            (setting->kind == Kind::Bool ? "true, false or a whole number" : "a whole number") +
                            " from -2147483648 to 2147483647, not " + value.dump());
        }
        profile.settings.push_back({key, stored});
    }
    return profile;
}

// The parser's first complaint and where it arose. The DOM parser reports a number too large for
// a double (out_of_range) without its place, so the text is walked again for it.
struct FirstError final : nlohmann::json_sax<Json> {
    std::size_t position = 0;  // characters read when it arose
    std::string message;

    // The handlers return true so that the walk goes on to the place of the complaint; parse_error
    // returns false to end it there.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t &) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string &, const nlohmann::detail::exception &error) override
    {
        position = at;
        message = error.what();
        return false;
    }
};

// "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." or
// "[json.exception.out_of_range.406] number overflow parsing '1e999'" without their prefixes.
std::string ErrorDetail(std::string text)
{
    if (const auto bracket = text.find("] "); text.starts_with("[") && bracket != std::string::npos)
        text.erase(0, bracket + 2);
    // This works only after the bracketed prefix is gone, as the text must now start with "parse
    // error". An overflow message does not, and keeps the rest of its text.
    if (const auto colon = text.find(": "); text.starts_with("parse error") && colon != std::string::npos)
        text.erase(0, colon + 2);
    return text;
}

// Held while a save reads the file again and writes it back, so that runs saving at once keep each
// other's profiles. It is a file of its own, ".NAME.lock", because the save replaces NAME by a
// rename and a lock on NAME would stay with the old file; it lies beside the file that the path
// reaches through any links, so that every name of the file takes the same lock. The holder
// removes it before letting go, and a run that then holds a removed one takes the new one instead.
class SaveLock {
public:
    explicit SaveLock(const std::string &path) : path_(LockPath(path))
    {
        // Each turn opens the path afresh, and the loop ends only with a lock on the file that the
        // path names at that moment.
        for (;;) {
            fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd_ < 0)
                throw HostError("cannot create " + path_ + ": " + std::strerror(errno));
            int locked;
            while ((locked = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (locked != 0) {
                // errno is saved because close may change it. The descriptor is closed here
                // because the destructor does not run when the constructor throws.
                const int error = errno;
                ::close(fd_);
                throw HostError("cannot lock the profiles file " + path + ": " + std::strerror(error));
            }
            struct stat held {}, named {};
            // While this run waited, the former holder may have removed the file. Then stat fails
            // or finds another inode, and a lock on the old file would not keep out a run that
            // opens the path now, so it is given up.
            if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino)
                return;
            ::close(fd_);
        }
    }
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;
    // The name is removed while the lock is still held. Closing first would let another run lock
    // this file and pass its check, and the unlink would then take the name away from under it, so
    // that a third run could lock a new file at the same time.
    ~SaveLock()
    {
        ::unlink(path_.c_str());
        ::close(fd_);
    }

private:
    static std::string LockPath(const std::string &path) { return HiddenBeside(WrittenPath(path), ".lock"); }

    std::string path_;
    int fd_ = -1;
};

}  // namespace

ProfilesFile ProfilesFile::Load(const std::string &path)
{
    // A pipe too, for encode and show-window; edit-profile refuses one, which it could not write back.
    return FromText(path, ReadWholeFile("profiles file", path, Pipes::Taken));
}

// ReadProfile runs here for its checks and the name; what is kept is the JSON document itself.
// Since every element has passed, the other methods can use at("name") without testing for it.
ProfilesFile ProfilesFile::FromText(const std::string &path, const std::string &text)
{
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        FirstError error;
        Json::sax_parse(text, &error);
        const std::size_t end = std::min<std::size_t>(error.position == 0 ? 0 : error.position - 1, text.size());
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n');
        throw HostError(path + ":" + std::to_string(line) + ": not valid JSON: " + ErrorDetail(error.message));
    }
    if (!document.is_array())
        throw HostError(path + ": the profiles file must hold an array of profiles");
    std::unordered_set<std::string> seen;
    seen.reserve(document.size());
    for (std::size_t i = 0; i < document.size(); ++i) {
        const StoredProfile profile = ReadProfile(document[i], i, path);
        // Names must be unique because lookup and save pick a profile by name alone.
        if (!seen.insert(profile.name).second)
            throw HostError(path + ": two profiles are named \"" + profile.name + "\"");
    }
    return ProfilesFile(path, std::move(document));
}

ProfilesFile ProfilesFile::LoadOrNew(const std::string &path)
{
    std::error_code error;
    // Only a definite "does not exist" counts as empty. If the check itself fails, Load is tried
    // instead, so that save does not start from an empty array and drop the profiles there.
    if (!std::filesystem::exists(path, error) && !error)
        return ProfilesFile(path, Json::array());
    return Load(path);
}

std::vector<std::string> ProfilesFile::names() const
{
    std::vector<std::string> names;
    for (const Json &object : document_)
        names.push_back(object.at("name").get<std::string>());
    return names;
}

std::optional<StoredProfile> ProfilesFile::lookup(const std::string &name) const
{
    for (std::size_t i = 0; i < document_.size(); ++i)
        if (document_[i].at("name") == name)
            return ReadProfile(document_[i], i, path_);
    return std::nullopt;
}

StoredProfile ProfilesFile::find(const std::string &name) const
{
    if (std::optional<StoredProfile> profile = lookup(name))
        return *std::move(profile);
    std::string known;
    for (const std::string &other : names())
        known += (known.empty() ? "" : ", ") + ("\"" + other + "\"");
    throw HostError("no profile named \"" + name + "\" in " + path_ +
                    (known.empty() ? "; it holds none" : "; it has " + known));
}

void ProfilesFile::save(const StoredProfile &profile)
{
    // A bare file name has an empty parent and needs no directory. This comes before the lock
    // because opening the lock file does not create directories.
    if (const auto directory = std::filesystem::path(path_).parent_path(); !directory.empty()) {
        std::error_code error;
        std::filesystem::create_directories(directory, error);
        if (error)
            throw HostError("cannot make the directory " + directory.string() + ": " + error.message());
    }
    // Held until the function returns, so the reading, the change and the commit below form one
    // step to other saves.
    const SaveLock lock(path_);
    try {
        // What was loaded earlier may be out of date, so the document is replaced by the file's
        // present content before the change.
        document_ = LoadOrNew(path_).document_;
    } catch (const HostError &error) {
        throw HostError(
            std::string(error.what()).append("; profile \"").append(profile.name).append("\" is not saved"));
    }
    Json *object = nullptr;
    for (Json &candidate : document_)
        if (candidate.at("name") == profile.name)
            object = &candidate;
    if (object == nullptr) {
        // The pointer is taken after push_back, which may move the array's elements.
        document_.push_back(Json{{"name", profile.name}});
        object = &document_.back();
    }
    // Only the keys that the profile carries are set: an existing key keeps its place, a new one
    // goes to the end, and the object's other keys stay.
    for (const ProfileSetting &setting : profile.settings) {
        // A Bool of 0 or 1 is written as false or true; any other number, such as 2, is written as
        // it is, so that reading it back gives the same value.
        const bool truth = setting.value.kind == Kind::Bool && (setting.value.number == 0 || setting.value.number == 1);
        (*object)[setting.key] = truth ? Json(setting.value.number == 1) : Json(setting.value.number);
    }
    const std::string text = document_.dump(2) + "\n";
    AtomicFile file(path_);
    if (std::fwrite(text.data(), 1, text.size(), file.stream()) != text.size())
        throw HostError("cannot write " + path_ + ": " + std::strerror(errno));
    // Reached only when the stream took the whole text; a short write throws before it.
    file.commit();
}

std::string DefaultProfilesPath()
{
    // A variable that is set but empty counts as unset, otherwise the path would begin at the root
    // directory.
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0')
        return std::string(config) + "/korvane/profiles.json";
    if (const char *home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::string(home) + "/.config/korvane/profiles.json";
    throw HostError("neither XDG_CONFIG_HOME nor HOME is set; name the profiles file with --profiles FILE");
}
