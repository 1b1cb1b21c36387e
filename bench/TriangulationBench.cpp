// The blocks' cap triangulation on the outlines bench/triangulation/compare.mjs hands over (the file
// named by VEXA_OUTLINES: {"name": [[x, y], ...], ...}); without it, on stars of 16, 500 and 2,000
// points. The script runs earcut on the same outlines under node and prints both side by side.
#include "game/construction/Triangulator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vexa {
namespace {

std::vector<Vector2> Star(int points) {
    std::vector<Vector2> out;
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * 3.14159265358979323846 * i / points;
        const double r = i % 2 == 0 ? 1.0 : 0.5;
        out.push_back({static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle))});
    }
    return out;
}

// The outlines file is a flat object of arrays of pairs; a tiny reader keeps the bench free of a
// JSON library.
std::map<std::string, std::vector<Vector2>> ReadOutlines(const char* file) {
    std::map<std::string, std::vector<Vector2>> out;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::size_t at = 0;
    while ((at = s.find('"', at)) != std::string::npos) {
        const std::size_t end = s.find('"', at + 1);
        if (end == std::string::npos) break;
        const std::string name = s.substr(at + 1, end - at - 1);
        std::size_t open = s.find('[', end);
        std::size_t close = open;
        for (int depth = 0; close < s.size(); ++close) {
            if (s[close] == '[') ++depth;
            if (s[close] == ']' && --depth == 0) break;
        }
        std::vector<float> numbers;
        for (std::size_t i = open; i < close;) {
            if ((s[i] >= '0' && s[i] <= '9') || s[i] == '-' || s[i] == '.') {
                char* stop = nullptr;
                numbers.push_back(std::strtof(s.c_str() + i, &stop));
                i = static_cast<std::size_t>(stop - s.c_str());
            } else {
                ++i;
            }
        }
        std::vector<Vector2>& outline = out[name];
        for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) outline.push_back({numbers[k], numbers[k + 1]});
        at = close + 1;
    }
    return out;
}

void Triangulate(benchmark::State& state, std::vector<Vector2> outline) {
    std::vector<int> triangles;
    for (auto _ : state) {
        Triangulator::Triangulate(outline, triangles);
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["points"] = static_cast<double>(outline.size());
    state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
}

const bool registered = [] {
    std::map<std::string, std::vector<Vector2>> outlines;
    if (const char* file = std::getenv("VEXA_OUTLINES")) {
        outlines = ReadOutlines(file);
    } else {
        for (int n : {16, 500, 2000}) outlines["star" + std::to_string(n)] = Star(n);
    }
    for (auto& [name, outline] : outlines)
        benchmark::RegisterBenchmark(("Triangulate/" + name).c_str(), Triangulate, outline);
    return true;
}();

} // namespace
} // namespace vexa
