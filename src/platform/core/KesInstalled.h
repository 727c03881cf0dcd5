#pragma once
// The one way a library reaches an implementation that a higher library (or
// the application, or a test) provides: a role is an abstract class declared
// in the lowest library whose types it needs, and KesInstalled<Role> holds the
// process's current implementation of it.
//
//   KesInstalled<KesSceneImageExporter>::current()   // nullptr when none
//   KesInstalled<KesSceneImageExporter>::install(p)  // answers the replaced one
//   KesInstalled<KesSceneImageExporter>::Override o(double_);  // tests: scoped
//
// A role whose absence has a sensible behaviour of its own (standard error for
// the log, the preferences file for the defaults) declares
//
//   static std::shared_ptr<Role> builtIn();
//
// which current() makes once per process and answers while nothing is
// installed. Installing nullptr brings the built-in implementation back.
//
// Reads and writes are thread-safe: a reader keeps the implementation it was
// given alive for as long as it holds the pointer, even when another thread
// installs a new one meanwhile.

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

template <class Role>
class KesInstalled {
public:
    using Pointer = std::shared_ptr<Role>;

    // The installed implementation, else the built-in one, else nullptr.
    static Pointer current()
    {
        {
            std::lock_guard<std::mutex> guard(state().lock);
            if (state().installed)
                return state().installed;
        }
        return builtIn();
    }

    // Installs an implementation (nullptr for none) and answers the one it replaces.
    static Pointer install(Pointer implementation)
    {
        std::lock_guard<std::mutex> guard(state().lock);
        std::swap(state().installed, implementation);
        return implementation;
    }

    // True when something other than the built-in implementation is installed.
    static bool isInstalled()
    {
        std::lock_guard<std::mutex> guard(state().lock);
        return state().installed != nullptr;
    }

    // Installs an implementation for the life of the object and then puts
    // back whatever was installed before; overrides nest.
    class [[nodiscard]] Override {
    public:
        explicit Override(Pointer implementation) : previous_(install(std::move(implementation))) {}
        ~Override() { install(std::move(previous_)); }
        Override(const Override &) = delete;
        Override &operator=(const Override &) = delete;

    private:
        Pointer previous_;
    };

private:
    struct State {
        std::mutex lock;
        Pointer installed;
    };

    static State &state()
    {
        static State shared;
        return shared;
    }

    static Pointer builtIn()
    {
        // A trait rather than std::convertible_to: moc cannot read <concepts>,
        // and headers that moc reads include this one.
        if constexpr (requires { requires std::is_convertible_v<decltype(Role::builtIn()), Pointer>; }) {
            static const Pointer made = Role::builtIn();
            return made;
        } else {
            return nullptr;
        }
    }
};
