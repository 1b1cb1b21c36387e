#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vexa {

// How the stand-in store answers a purchase (--purchases): completed, cancelled by the player, or
// asked of the player (the window build's default): the game shows its own confirm and hands the
// player's choice to Answer().
enum class PurchasesMode { Complete, Cancel, Ask };
bool ParsePurchasesMode(std::string_view text, PurchasesMode& mode);
const char* PurchasesModeName(PurchasesMode mode);

// The game's entry points; each may be empty. They run on the main thread, inside Update().
struct PurchaseHandlers {
    std::function<void(std::string_view productId)> completed; // paid for: grant it
    std::function<void(std::string_view productId)> cancelled; // nothing was paid
};

// A stand-in store for the shop's purchase rows. Buy() asks for a product; the answer comes in
// an Update() one frame later, as a real store's callback would: completed or cancelled by the
// mode, or in Ask mode by the player's choice once the game has passed it to Answer(). No money
// changes hands.
class Purchases {
public:
    explicit Purchases(PurchasesMode mode = PurchasesMode::Complete);

    void SetHandlers(PurchaseHandlers handlers);
    PurchasesMode Mode() const { return mode; }

    // False (nothing asked) while another purchase is waiting for its answer.
    bool Buy(std::string_view productId);
    bool IsPending() const { return !pending.empty(); }
    // Ask mode: a purchase waits for the player's choice.
    bool AwaitsAnswer() const { return mode == PurchasesMode::Ask && !pending.empty() && !answered; }
    // Ask mode: the player's choice for the waiting purchase, answered in the next Update(); false
    // when no purchase waits for one.
    bool Answer(bool buy);

    void Update();

    std::size_t CompletedCount() const { return completedCount; }
    std::size_t CancelledCount() const { return cancelledCount; }

private:
    PurchasesMode mode;
    PurchaseHandlers handlers;
    std::string pending;
    bool answered = false;
    bool answeredBuy = false;
    std::size_t completedCount = 0;
    std::size_t cancelledCount = 0;
};

} // namespace vexa
