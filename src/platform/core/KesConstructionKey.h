#pragma once
// The argument of a constructor that only the class itself may call. The
// constructor stays public so that std::make_shared can reach it, but only T
// can make a key, so every instance comes from T's own factories (and passes
// the checks they make).

template <class T>
class KesConstructionKey {
    friend T;
    KesConstructionKey() = default;
};
