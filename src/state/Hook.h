#pragma once
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

// A named step or check that a later subsystem joins the program with. One
// rule for all of them: an unwired check answers its refusal, an unwired
// step is skipped, and either is said in the diagnostic log; a missing check
// never passes.
class HookBase {
public:
    explicit HookBase(const char *name) : m_name(name) { }
    virtual ~HookBase() = default;
    const char *name() const { return m_name; }
    virtual bool wired() const = 0;
    virtual void unwire() = 0;

protected:
    void reportUnwired() const;

private:
    const char *m_name;
};

template <typename Sig>
class Hook;

template <typename R, typename... A>
class Hook<R(A...)> : public HookBase {
public:
    using Function = std::function<R(A...)>;
    struct NoValue { };
    using Refusal = std::conditional_t<std::is_void_v<R>, NoValue, R>;

    // A step (void), or a check that answers `refusal` while unwired.
    explicit Hook(const char *name, Refusal refusal = Refusal{}) : HookBase(name), m_refusal(std::move(refusal)) { }

    Hook &operator=(Function f)
    {
        m_f = std::move(f);
        return *this;
    }
    bool wired() const override { return static_cast<bool>(m_f); }
    void unwire() override { m_f = nullptr; }
    explicit operator bool() const { return wired(); }

    R operator()(A... args) const
    {
        if (!m_f) {
            reportUnwired();
            if constexpr (std::is_void_v<R>)
                return;
            else
                return m_refusal;
        }
        return m_f(std::forward<A>(args)...);
    }

private:
    Function m_f;
    Refusal m_refusal;
};
