// The balance is shared by every farm and saved as a whole number, so fractions of money are
// lost on a restart. Earned money is written without a flush (it arrives every few seconds);
// spending and the debug reset flush at once.
//
// Coins are copies of the coin icon. The ones that start from a world point live under the
// first canvas below the money manager or, when there is none (the game scene keeps its
// interface apart from the game manager), under the canvas that holds the icon. A coin that
// cannot be shown still pays what it carries, and coins cut short in the air pay at once.
#include "economy/MoneyManager.h"
#include "core/SaveKeys.h"

#include "core/DataManager.h"
#include "core/RunStatistics.h"
#include "engine/Camera.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace farmstead {

using engine::Image;
using engine::Ref;
using engine::UiRect;
using engine::vec2;
using engine::vec3;

namespace {

// Below this the label counts up; from here on it shows the short form at once.
constexpr float kCountUpLimit = 1000.0f;
// Upper bound for ShowCoinsFrom: a request for 50 shows 12. Those coins carry 0, so the cut costs
// no money.
constexpr int kMostShownCoins = 12;

// Null when the image is gone or has no UiRect, so callers test the result.
UiRect* rectOf(const Ref<Image>& image) {
    return image ? image->getComponent<UiRect>() : nullptr;
}

// Coins and the icon are compared by these centres, not by anchoredPosition, which depends on each
// rectangle's own anchors and parent.
vec2 positionOf(const UiRect& rect) {
    return rect.box().centre();
}

// Moves the rectangle so its centre, just read as `centre` and not moved since, sits on a
// canvas point, whatever its anchors.
void placeAt(UiRect& rect, vec2 centre, vec2 point) {
    // Only the difference is added, which is why a stale centre would put the rectangle in the
    // wrong place. From (100, 50) to (130, 40) adds (30, -10).
    const vec2 by = point - centre;
    rect.anchoredPosition.x += by.x;
    rect.anchoredPosition.y += by.y;
}

// Reads the centre itself; loops that already hold a fresh one call the overload above and save
// the second lookup.
void placeAt(UiRect& rect, vec2 point) {
    placeAt(rect, positionOf(rect), point);
}

// A flying coin's rectangle, looked up once: it is there for as long as the coin and the
// rectangle both are.
class CoinRect {
public:
    explicit CoinRect(const Ref<Image>& coin) : rect_(rectOf(coin)) {}
    // Gives null once either is gone, which lets a flight notice that its coin was destroyed while
    // the sequence was suspended.
    UiRect* get(const Ref<Image>& coin) const { return coin ? rect_.get() : nullptr; }

private:
    Ref<UiRect> rect_;
};

// The balance truncated toward zero and held to the int range; false when it had to be held.
bool wholeOf(float money, int& out) {
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(money)) {
        out = 0;
        return false;
    }
    // 2^31 is the first float past the int range; -2^31 is the last one inside it.
    if (money >= 2147483648.0f) {
        out = std::numeric_limits<int>::max();
        return false;
    }
    if (money < -2147483648.0f) {
        out = std::numeric_limits<int>::min();
        return false;
    }
    out = static_cast<int>(money);
    return true;
}

// Accepts a text only if all of it is one int, so an empty text, "1.2K" or "12 " is refused. On
// false, out may already hold the leading digits (1 for "1.2K"), so the caller has to set it
// again, as Counting does.
bool readWhole(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && at == end;
}

} // namespace

void MoneyManager::fields(engine::FieldVisitor& v) {
    v.field("moneyText", moneyText);
    v.field("moneyImage", moneyImage);
    v.field("moneyShaker", moneyShaker);
}

void MoneyManager::onFirstFrame() {
    CheckSavedMoney();
}

// Destroys the coins still in the air and credits what they carry as one sum: three coins of 1 and
// two of 10 become a single AddMoney(23). Coins that carry 0 just disappear.
void MoneyManager::payCoinsInFlight() {
    int owed = 0;
    for (const Flight& f : coins_) {
        if (f.coin && !f.coin->object().isDestroyed()) world().destroy(f.coin->object());
        owed += f.amount;
    }
    // The entries are the record of unpaid coins. With them gone, a flight that reaches land()
    // later finds no entry and adds nothing.
    coins_.clear();
    if (owed != 0) AddMoney(static_cast<float>(owed));
}

void MoneyManager::onApplicationPause(bool paused) {
    // A flight's sequence that lands later finds its coin paid and adds nothing.
    if (paused) payCoinsInFlight();
}

void MoneyManager::onDeactivate() {
    // Sequences of a disabled component are not stopped by the engine; these must not pay twice.
    stopAllSequences();
    AddMoneyCoro = {};
    payCoinsInFlight();
    // Needed even when no coin was owed: a count-up stopped midway leaves an in-between number on
    // the label.
    refreshLabel();
}

// The DataManager copy wins when there is one; the saved key is the fallback. The methods that
// change the balance therefore keep that copy up to date.
void MoneyManager::CheckSavedMoney() {
    if (DataManager::instance)
        currentMoney = static_cast<float>(DataManager::instance->currentMoney);
    else
        currentMoney = static_cast<float>(SaveKeys::read(world(), SaveKeys::currentMoney()));
    refreshLabel();
}

// Adds at once, with no count-up and without raising onMoneyUpdate. Only finiteness is checked, so
// a negative amount would lower the balance.
void MoneyManager::AddMoney(float amount) {
    if (!acceptAmount(amount, "AddMoney")) return;
    currentMoney += amount;
    RunStatistics::of(world()).moneyCredited(amount);
    saveWithoutFlush();
    // Has to come before the label is refreshed for good: a count-up still running would overwrite
    // the new figure on its next frame.
    stopCounting();
    refreshLabel();
}

// The balance, statistics and save are settled before any animation, so the count-up is display
// only and can be stopped at any point without losing money. From 300, adding 120 counts up to
// 420; from 950, adding 100 passes the limit and shows 1050 in its formatted form at once.
void MoneyManager::AddMoneyWithCount(float amount, float delayTime, bool) {
    if (!acceptAmount(amount, "AddMoneyWithCount")) return;
    currentMoney += amount;
    RunStatistics::of(world()).moneyCredited(amount);
    saveWithoutFlush();
    stopCounting();
    if (currentMoney < kCountUpLimit && isActivated()) {
        const float delay = std::isfinite(delayTime) ? std::max(delayTime, 0.0f) : 0.0f;
        AddMoneyCoro = startSequence(Counting(delay));
    } else {
        refreshLabel();
    }
    // Listeners get the amount added, not the new balance.
    if (!onMoneyUpdate.empty()) onMoneyUpdate.raise(amount);
}

// The balance is not compared with the amount, so a caller has to check beforehand that the player
// can pay; otherwise the balance goes below zero.
void MoneyManager::ReduceMoney(float amount) {
    if (!acceptAmount(amount, "ReduceMoney")) return;
    currentMoney -= amount;
    stopCounting();
    const int whole = savedMoney();
    if (DataManager::instance) {
        DataManager::instance->currentMoney = whole;
        DataManager::instance->Save();
    } else {
        SaveKeys::write(world(), SaveKeys::currentMoney(), whole);
        world().prefs().save();
    }
    refreshLabel();
}

// The same deduction as ReduceMoney, but the new balance waits for a later flush to be stored for
// good.
void MoneyManager::ReduceMoneyUnflushed(float amount) {
    if (!acceptAmount(amount, "ReduceMoney")) return;
    currentMoney -= amount;
    stopCounting();
    saveWithoutFlush();
    refreshLabel();
}

void MoneyManager::ResetMoney() {
    currentMoney = 0.0f;
    stopCounting();
    if (DataManager::instance) {
        DataManager::instance->currentMoney = 0;
        DataManager::instance->Save();
    } else {
        SaveKeys::write(world(), SaveKeys::currentMoney(), 0);
        world().prefs().save();
    }
    refreshLabel();
}

void MoneyManager::NoMoneyShake() {
    if (moneyShaker) moneyShaker->shake(0.7f);
}

void MoneyManager::AddUIMoneyAt(vec3 pos, bool smoothly) {
    CoinEffect(pos, smoothly);
}

// Each call is worth exactly 1, paid when the coin lands, or right here when there is no canvas,
// screen position or icon to show it with.
void MoneyManager::CoinEffect(vec3 _pos, bool smoothly) {
    engine::Canvas* canvas = coinCanvas();
    vec2 spot;
    Image* coin = canvas && screenSpot(_pos, spot) ? makeCoin(canvas->transform(), spot) : nullptr;
    if (!coin) {
        AddMoney(1.0f);
        return;
    }
    launch(*coin, 1, smoothly ? MoveGemSmoothly(0.0f, coin, 1) : MoveGem(0.0f, coin, 1));
}

// Takes a canvas point. Below 100, each coin carries 1 and pays on landing, so 40 flies as 40
// coins. From 100 on, exactly 100 coins fly carrying 0 and the whole amount is credited in one go
// at the end; 250 shows 100 coins and adds 250 once.
void MoneyManager::AddMoneyFromUI(vec3 pos, int amount) {
    if (amount < 1) return;
    const bool large = amount >= 100;
    const int count = large ? 100 : amount;
    engine::Transform* parent = moneyImage ? moneyImage->transform().parent() : nullptr;
    engine::Random& random = world().random();
    for (int i = 0; i < count; ++i) {
        Image* coin = parent ? makeCoin(*parent, vec2(pos)) : nullptr;
        if (!coin) {
            reportOnce(
                reportedNoCoin_,
                "MoneyManager on " + object().path() +
                    ": no coin icon (with a parent) for the coins to fly in; rewards are paid at once");
            // Coins launched before the failure still pay their own 1 each, so only the rest is
            // added: failing at i = 3 of 40 pays 37 here. A large amount is left to the single
            // credit after the loop.
            if (!large) AddMoney(static_cast<float>(amount - i));
            break;
        }
        // Each coin appears when its own burst starts, not all at once on the button.
        coin->object().setActive(false);
        const float delay = random.range(0.1f, 0.3f);
        launch(*coin, large ? 0 : 1, MoveUICoin(delay, coin, !large));
    }
    // The one-second wait lets the label start counting about when the coins arrive: start delay,
    // burst, pause and flight together take about 0.65 to 1.1 seconds.
    if (large) AddMoneyWithCount(static_cast<float>(amount), 1.0f, false);
}

void MoneyManager::AddLargeMoneyFromIAP(int amount, vec3 pos) {
    if (amount < 10) return;
    const int tens = amount / 10;
    engine::Canvas* canvas = coinCanvas();
    vec2 spot;
    // The icon and its rectangle are checked up front because the loop below uses the result of
    // makeCoin without a null test.
    if (!canvas || !screenSpot(pos, spot) || !moneyImage || !rectOf(moneyImage)) {
        reportOnce(reportedNoCoin_, "MoneyManager on " + object().path() +
                                        ": no coin icon, canvas or main camera for the coins; paid at once");
        // Pays what the coins would have carried: 57 gives 5 tens, so 50 either way.
        AddMoney(static_cast<float>(tens) * 10.0f);
        return;
    }
    // A purchase flies as coins of 10; what is left below 10 is not paid.
    for (int i = 0; i < tens; ++i) {
        Image* coin = makeCoin(canvas->transform(), spot);
        launch(*coin, 10, MoveGem(0.0f, coin, 10));
    }
}

void MoneyManager::ShowCoinsFrom(vec3 worldPoint, int coins) {
    // A handful at most: they are a picture of the credit, not the credit.
    coins = std::clamp(coins, 0, kMostShownCoins);
    // An inactive manager cannot run the flights. Nothing is owed for these coins, so they are
    // simply not shown.
    if (coins == 0 || !isActivated()) return;
    engine::Canvas* canvas = coinCanvas();
    vec2 spot;
    if (!canvas || !screenSpot(worldPoint, spot)) return;
    for (int i = 0; i < coins; ++i)
        if (Image* coin = makeCoin(canvas->transform(), spot)) launch(*coin, 0, MoveGem(0.0f, coin, 0));
}

// Moves the label from the number it shows to the balance. The balance is read after the delay,
// not when the sequence is started.
engine::Sequence MoneyManager::Counting(float delayTime) {
    co_await engine::waitSeconds(delayTime);
    int to = 0;
    wholeOf(currentMoney, to);
    int from = to;
    // The label holds plain digits below the count-up limit; anything else is not counted from.
    if (moneyText && !readWhole(moneyText->text, from)) from = to;
    float t = 0.0f;
    for (;;) {
        t += time().frameTime;
        // The number is reached after one second, since the fraction is clamped to 1; the second
        // one only holds it. From 300 to 420, t = 0.25 shows 330.
        if (t > 2.0f) break;
        // Computed in doubles so that the difference of two ints far apart cannot overflow.
        const double shown = from + (static_cast<double>(to) - from) * engine::clamp01(t);
        if (moneyText) moneyText->text = std::to_string(static_cast<long long>(shown));
        co_await engine::waitEndOfFrame();
    }
    if (moneyText) moneyText->text = std::to_string(to);
}

// Flies a coin in stages: a random burst, a short pause, then the way to the icon, where it pays.
// If the coin or its rectangle is found gone, land() is called early to settle what the coin still
// owes.
engine::Sequence MoneyManager::MoveGem(float, Ref<Image> coin, int addMoneyAmount) {
    const CoinRect held(coin);
    UiRect* rect = held.get(coin);
    if (!rect) co_return land(coin, addMoneyAmount, false);
    coin->object().setActive(true);
    engine::Random& random = world().random();
    // A burst of screen width / 200 pixels per step, whatever the screen.
    const float k = static_cast<float>(world().screen().width / 200);
    // Canvas units per screen pixel, taken as a difference so that any offset in the mapping
    // cancels out. The factor k is an integer division: a width of 1080 gives 5, so an across of
    // 100 means 500 pixels.
    const float unit =
        engine::screenToCanvas(world(), vec2(1.0f, 0.0f)).x - engine::screenToCanvas(world(), vec2(0.0f)).x;
    const float across = random.range(-100.0f, 100.0f);
    const float up = random.range(-50.0f, 50.0f);
    const vec2 burst = positionOf(*rect) + vec2(across, up) * (k * unit);
    const float f = random.range(0.2f, 0.4f);
    float c = 0.0f;
    do {
        c += time().smoothFrameTime;
        const vec2 at = positionOf(*rect);
        // Each step covers a share c / f of the distance still left, not of the whole path, so the
        // coin speeds up and reaches the burst point once c is f or more.
        placeAt(*rect, at, at + (burst - at) * engine::clamp01(c / f));
        co_await engine::waitFrame();
        // The coin may have been paid and destroyed during the wait; land() then finds no entry
        // and adds nothing.
        if (!(rect = held.get(coin))) co_return land(coin, addMoneyAmount, false);
    } while (c <= f);
    c = 0.0f;
    placeAt(*rect, burst);
    co_await engine::waitSeconds(0.1);
    // The loop below runs for just over a second whatever this value is: a coin with 0.5 reaches
    // the icon by half time and rests on it until it pays.
    const float flight = random.range(0.5f, 1.0f);
    vec2 target = positionOf(*rect);
    do {
        if (!(rect = held.get(coin))) co_return land(coin, addMoneyAmount, false);
        c += time().frameTime;
        // Read again each frame, so the coin follows an icon that moves. If the icon disappears,
        // the last target stays; with none from the start, the coin stays where it is.
        if (UiRect* icon = rectOf(moneyImage)) target = positionOf(*icon);
        const vec2 at = positionOf(*rect);
        placeAt(*rect, at, at + (target - at) * engine::clamp01(c / flight));
        co_await engine::waitFrame();
    } while (c <= 1.0f);
    land(coin, addMoneyAmount, true);
}

// Follows the stages of MoveGem without the pause, and with a smaller, slower burst: at most 30 to
// either side, always towards lower y, over 0.4 to 0.6 seconds.
engine::Sequence MoneyManager::MoveGemSmoothly(float, Ref<Image> coin, int addMoneyAmount) {
    const CoinRect held(coin);
    UiRect* rect = held.get(coin);
    if (!rect) co_return land(coin, addMoneyAmount, false);
    engine::Random& random = world().random();
    const float k = static_cast<float>(world().screen().width / 200);
    const float unit =
        engine::screenToCanvas(world(), vec2(1.0f, 0.0f)).x - engine::screenToCanvas(world(), vec2(0.0f)).x;
    const float across = random.range(-30.0f, 30.0f);
    const float down = random.range(20.0f, 30.0f);
    const vec2 burst = positionOf(*rect) + vec2(across, -down) * (k * unit);
    const float f = random.range(0.4f, 0.6f);
    float c = 0.0f;
    do {
        c += time().smoothFrameTime;
        const vec2 at = positionOf(*rect);
        placeAt(*rect, at, at + (burst - at) * engine::clamp01(c / f));
        co_await engine::waitFrame();
        if (!(rect = held.get(coin))) co_return land(coin, addMoneyAmount, false);
    } while (c <= f);
    c = 0.0f;
    placeAt(*rect, burst);
    // With 1.2 the share is only about 0.83 when the loop ends, but as each frame closes a share
    // of the remaining gap, the coin is practically on the icon by then.
    const float flight = random.range(0.8f, 1.2f);
    vec2 target = positionOf(*rect);
    do {
        if (!(rect = held.get(coin))) co_return land(coin, addMoneyAmount, false);
        c += time().frameTime;
        if (UiRect* icon = rectOf(moneyImage)) target = positionOf(*icon);
        const vec2 at = positionOf(*rect);
        placeAt(*rect, at, at + (target - at) * engine::clamp01(c / flight));
        co_await engine::waitFrame();
    } while (c <= 1.0f);
    land(coin, addMoneyAmount, false);
}

// Runs on real time throughout, where MoveGem uses frame time. Its burst is in canvas units and
// needs no scaling by screen width.
engine::Sequence MoneyManager::MoveUICoin(float delayTime, Ref<Image> coin, bool addMoney) {
    const int carries = addMoney ? 1 : 0;
    co_await engine::waitRealSeconds(delayTime);
    const CoinRect held(coin);
    UiRect* rect = held.get(coin);
    if (!rect) co_return land(coin, carries, false);
    // AddMoneyFromUI hid the coin until its delay was over.
    coin->object().setActive(true);
    engine::Random& random = world().random();
    const vec2 start = positionOf(*rect);
    const float across = random.range(-200.0f, 200.0f);
    const int down = random.range(-300, -100);
    const vec2 goal = start + vec2(across, static_cast<float>(down));
    float c = 0.0f;
    while (c < 0.2f) {
        c += time().realFrameTime;
        // Here the path is a straight line from a fixed start at even speed: at c = 0.1 the coin
        // is halfway to its goal.
        placeAt(*rect, start + (goal - start) * engine::clamp01(c / 0.2f));
        co_await engine::waitFrame();
        if (!(rect = held.get(coin))) co_return land(coin, carries, false);
    }
    c = 0.0f;
    co_await engine::waitRealSeconds(0.1);
    if (!(rect = held.get(coin))) co_return land(coin, carries, false);
    const float flight = random.range(0.5f, 1.0f) * 0.5f;
    UiRect* icon = rectOf(moneyImage);
    const vec2 from = positionOf(*rect);
    // The target is read once, so the coin does not follow a moving icon; without an icon it stays
    // in place until it pays.
    const vec2 target = icon ? positionOf(*icon) : from;
    // The flight itself takes 0.25 to 0.5 seconds; the coin then rests on the icon until a full
    // second has passed, and pays only after that.
    while (c < 1.0f) {
        placeAt(*rect, from + (target - from) * engine::clamp01(c / flight));
        c += time().realFrameTime;
        co_await engine::waitFrame();
        if (!(rect = held.get(coin))) co_return land(coin, carries, false);
    }
    land(coin, carries, false);
}

// Refuses NaN and infinity, because once either got into the balance no later sum could bring it
// back to a normal number. Zero and negative amounts pass.
bool MoneyManager::acceptAmount(float amount, const char* operation) {
    if (std::isfinite(amount)) return true;
    reportOnce(reportedBadAmount_, "MoneyManager on " + object().path() + ": " + operation + "(" +
                                       std::to_string(amount) + ") was ignored; the balance stays " +
                                       DataManager::MoneyFormatting(currentMoney, false));
    return false;
}

// Only the returned number is held to the int range; currentMoney keeps its value. A balance of
// 3000000000 is saved as 2147483647.
int MoneyManager::savedMoney() {
    int whole = 0;
    if (!wholeOf(currentMoney, whole))
        reportOnce(reportedBadBalance_,
                   "MoneyManager on " + object().path() + ": the balance " + std::to_string(currentMoney) +
                       " does not fit the saved game; saved as " + std::to_string(whole));
    return whole;
}

void MoneyManager::saveWithoutFlush() {
    const int whole = savedMoney();
    // Keeps the copy that CheckSavedMoney prefers equal to the saved key; otherwise a later read
    // would bring back the old balance.
    if (DataManager::instance) DataManager::instance->currentMoney = whole;
    SaveKeys::write(world(), SaveKeys::currentMoney(), whole);
}

void MoneyManager::refreshLabel() {
    if (moneyText) moneyText->text = DataManager::MoneyFormatting(currentMoney, false);
}

void MoneyManager::stopCounting() {
    stopSequence(AddMoneyCoro);
}

engine::Canvas* MoneyManager::coinCanvas() {
    if (auto* own = findInTree<engine::Canvas>()) return own;
    // Starts at the icon itself and climbs, so the nearest canvas is used.
    for (engine::Transform* t = moneyImage ? &moneyImage->transform() : nullptr; t; t = t->parent())
        if (auto* canvas = t->object().getComponent<engine::Canvas>()) return canvas;
    reportOnce(reportedNoCoin_,
               "MoneyManager on " + object().path() +
                   ": no canvas for the coins (none below it, and the coin icon is on none); "
                   "coins are paid at once");
    return nullptr;
}

// The new coin is not yet in coins_; it is tracked, and its money owed, only once the caller
// passes it to launch().
engine::Image* MoneyManager::makeCoin(engine::Transform& parent, vec2 canvasPoint) {
    if (!moneyImage || !rectOf(moneyImage)) {
        reportOnce(reportedNoCoin_, "MoneyManager on " + object().path() +
                                        ": no coin icon with a UiRect; coins are paid at once");
        return nullptr;
    }
    engine::SceneObject& copy = world().instantiate(moneyImage->object(), &parent);
    auto* image = copy.getComponent<Image>();
    // The copy has the same components as the icon, so the check at the top also covers this
    // rectangle.
    placeAt(*copy.getComponent<UiRect>(), canvasPoint);
    return image;
}

// Turns a world point into a canvas point; on false the output is untouched. The view position is
// a fraction of the screen: (0.5, 0.25) on 1080 by 1920 is pixel (540, 480), which is then mapped
// to the canvas.
bool MoneyManager::screenSpot(vec3 worldPoint, vec2& canvasPoint) {
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera) {
        reportOnce(reportedNoCoin_,
                   "MoneyManager on " + object().path() +
                       ": no main camera to place coins from the world; coins are paid at once");
        return false;
    }
    const vec3 v = camera->worldToView(worldPoint);
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    const engine::Screen& screen = world().screen();
    canvasPoint = engine::screenToCanvas(
        world(), vec2(v.x * static_cast<float>(screen.width), v.y * static_cast<float>(screen.height)));
    return true;
}

void MoneyManager::launch(Image& coin, int amount, engine::Sequence flight) {
    // An inactive manager would leave the coin hanging, so it is destroyed, its amount is paid now
    // and the flight is dropped unstarted.
    if (!isActivated()) {
        world().destroy(coin.object());
        if (amount != 0) AddMoney(static_cast<float>(amount));
        return;
    }
    // Listed before the sequence starts, because a flight can call land() before its first wait
    // and must find its entry there to be paid.
    coins_.push_back({Ref<Image>(coin), amount});
    startSequence(std::move(flight));
}

// Every flight ends here. The entry in coins_ decides whether money is still owed; it is erased
// before the credit, so one coin cannot pay twice.
void MoneyManager::land(const Ref<Image>& coin, int amount, bool hide) {
    if (Image* image = coin.get()) {
        if (hide) image->object().setActive(false);
        world().destroy(image->object());
    }
    // Matched by target because the coin itself may already be gone and still have an unpaid
    // entry.
    auto it =
        std::find_if(coins_.begin(), coins_.end(), [&](const Flight& f) { return f.coin.sameTarget(coin); });
    if (it == coins_.end()) return; // paid already, when the manager went inactive
    coins_.erase(it);
    if (amount != 0) AddMoney(static_cast<float>(amount));
}

// Calls that pass the same flag share one warning: once a missing canvas is reported, a missing
// camera stays silent. This keeps repeated rewards from filling the log.
void MoneyManager::reportOnce(bool& reported, const std::string& message) {
    if (!reported) world().log().warning(message);
    reported = true;
}

} // namespace farmstead
