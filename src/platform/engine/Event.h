#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vt {

// A multicast event. Handlers are called in subscription order; a handler may subscribe or
// unsubscribe others while the event is being raised (changes take effect from the next raise,
// except that an unsubscribed handler is not called any more).
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Token Subscribe(Handler handler) {
        const Token token = mNext++;
        mHandlers->push_back({token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }

    void Unsubscribe(Token token) {
        std::erase_if(*mHandlers, [token](const Entry& entry) { return entry.token == token; });
    }

    bool HasSubscribers() const { return !mHandlers->empty(); }
    int SubscriberCount() const { return static_cast<int>(mHandlers->size()); }
    void Clear() { mHandlers->clear(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = *mHandlers;
        for (const Entry& entry : snapshot) {
            if (IsSubscribed(entry.token))
                (*entry.handler)(args...);
        }
    }

private:
    struct Entry {
        Token token;
        std::shared_ptr<Handler> handler;
    };

    bool IsSubscribed(Token token) const {
        for (const Entry& entry : *mHandlers) {
            if (entry.token == token)
                return true;
        }
        return false;
    }

    std::shared_ptr<std::vector<Entry>> mHandlers = std::make_shared<std::vector<Entry>>();
    Token mNext = 1;
};

// Unsubscribes its handler when it goes away: components hold one per static event they listen
// to, so that a destroyed component is never called.
class Subscription {
public:
    Subscription() = default;
    template <typename... Args>
    Subscription(Event<Args...>& event, typename Event<Args...>::Handler handler) {
        const auto token = event.Subscribe(std::move(handler));
        mCancel = [&event, token] { event.Unsubscribe(token); };
    }
    Subscription(Subscription&& other) noexcept : mCancel(std::exchange(other.mCancel, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            mCancel = std::exchange(other.mCancel, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (mCancel)
            std::exchange(mCancel, {})();
    }
    bool IsActive() const { return static_cast<bool>(mCancel); }

private:
    std::function<void()> mCancel;
};

}  // namespace vt
