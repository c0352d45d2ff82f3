#pragma once
// Shared pieces of the sample rows: a small deterministic random source, so every build of
// the demo holds the same records, and the catalogue values that several tables repeat.

#include <cstdint>
#include <string>

namespace demo {

// A linear congruential generator: the same seed gives the same sequence everywhere.
class TSampleRandom {
public:
    explicit TSampleRandom(uint32_t seed) : state_(seed) {}
    // A number in [0, bound).
    int Below(int bound) {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(bound));
    }
    template <class T, size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Below(static_cast<int>(N))];
    }

private:
    uint32_t state_;
};

// The price of product `id` (1-based), the same in the product table and in order lines.
inline double ProductPrice(int id) {
    return static_cast<double>((id * 7919) % 9000 + 150) / 100.0;
}

// Whether product `id` is discontinued (its lookup filter hides it from new order lines).
inline bool ProductDiscontinued(int id) {
    return id % 11 == 0;
}

// Whether customer `id` is active (the order's customer lookup offers only active ones).
inline bool CustomerActive(int id) {
    return id % 7 != 0;
}

}  // namespace demo
