// Loading a large profiles file, finding its last profile and saving one (which reads the file
// again): 40,000 and 200,000 profiles, so that the two figures show whether the time grows with
// the file or faster.
// Usage: profiles_bench WORKDIR
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "profiles_file.h"

namespace {

constexpr int Rounds = 3;

// The best of a few rounds, in seconds.
template <typename Work>
double Seconds(Work work)
{
    double best = 1e9;
    for (int i = 0; i < Rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

// Profiles of 35 bytes each, {"name": "P000001", "Quality": 1}: 200,000 of them make 7 MB.
// Returns the last one's name.
std::string WriteProfiles(const std::string &path, int count)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    char name[16] = "";
    file << '[';
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "P%06d", i);
        file << (i == 0 ? "" : ", ") << "{\"name\": \"" << name << "\", \"Quality\": " << i % 10 << '}';
    }
    file << "]\n";
    return name;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: profiles_bench WORKDIR\n");
        return 2;
    }
    try {
        const std::string path = std::string(argv[1]) + "/profiles.json";
        std::printf("profiles file, best of %d rounds\n", Rounds);
        std::printf("  %8s %9s %9s %9s %9s\n", "profiles", "MB", "load s", "lookup s", "save s");
        for (const int count : {40000, 200000}) {
            const std::string last = WriteProfiles(path, count);
            const double megabytes = static_cast<double>(std::ifstream(path, std::ios::ate).tellg()) / 1e6;
            const double load = Seconds([&] { ProfilesFile::Load(path); });
            ProfilesFile file = ProfilesFile::Load(path);
            StoredProfile profile;
            const double lookup = Seconds([&] { profile = file.find(last); });
            profile.settings.push_back({"Mono", {sim::PrefsValue::Kind::Bool, 1, {}}});
            const double save = Seconds([&] { file.save(profile); });
            std::printf("  %8d %9.1f %9.3f %9.3f %9.3f\n", count, megabytes, load, lookup, save);
        }
        std::filesystem::remove(path);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "profiles_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
