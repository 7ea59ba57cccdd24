// The encoder plug-in file, loaded and checked the way Korvane checks it.
#pragma once

#include <array>
#include <string>

#include "korvane/encoder.h"

// The exports without which a file is no encoder.
inline constexpr const char *RequiredExports[] = {
    "InitEncoder", "ClearEncoder", "GetEncoderInformation", "GetEncoderProfilesArray",
    "StartEncoding", "EncodeData", "EndEncoding", "EditEncoderProfile",
};

struct EncoderFunctions {
    InitEncoderFunc *InitEncoder = nullptr;
    ClearEncoderFunc *ClearEncoder = nullptr;
    GetEncoderInformationFunc *GetEncoderInformation = nullptr;
    GetEncoderProfilesArrayFunc *GetEncoderProfilesArray = nullptr;
    StartEncodingFunc *StartEncoding = nullptr;
    EncodeDataFunc *EncodeData = nullptr;
    EndEncodingFunc *EndEncoding = nullptr;
    EditEncoderProfileFunc *EditEncoderProfile = nullptr;
};

// A loaded plug-in file; unloaded when the owner goes.
class Plugin {
public:
    // Checks the file (a complete ELF shared object for this processor, its magic, its API version
    // and its exports) before any of it runs, then loads it; throws HostError naming what is wrong.
    static Plugin Load(const std::string &path);

    Plugin(const Plugin &) = delete;
    Plugin &operator=(const Plugin &) = delete;
    Plugin(Plugin &&other) noexcept;
    Plugin &operator=(Plugin &&) = delete;
    ~Plugin();

    const std::string &path() const { return path_; }
    const std::array<char, 4> &magic() const { return magic_; }
    LONG apiVersion() const { return apiVersion_; }
    const EncoderFunctions &functions() const { return functions_; }

private:
    Plugin(void *handle, std::string path) : handle_(handle), path_(std::move(path)) {}

    void *handle_ = nullptr;
    std::string path_;
    std::array<char, 4> magic_{};
    LONG apiVersion_ = 0;
    EncoderFunctions functions_;
};

// Where korvane looks for the plug-in and its catalogs: the directory of its own executable.
std::string ExecutableDirectory();
