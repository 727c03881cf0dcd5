#pragma once
// What a version and a branch are, as stored with them in the document file
// and exchanged with servers. Stored values are kept as read: a value outside
// the named ones still travels through unchanged.

#include <cstdint>

enum KesVersionKind : std::int64_t {
    // Made by an edit, an undo or a user's merge: the only kind undo steps
    // back over and redo returns to.
    KesVersionKind_Normal = 0,
    // An intermediate merge: never focused, passed over by undo.
    KesVersionKind_Internal = 1,
    // A merge made while synchronising with a server.
    KesVersionKind_RemoteMerge = 2,
};

enum KesBranchKind : std::int64_t {
    KesBranchKind_Normal = 0,
    // Holds the versions an undo split off.
    KesBranchKind_Undone = 1,
};
