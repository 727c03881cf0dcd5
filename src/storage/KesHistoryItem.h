#pragma once
// An entry of the version history list: the text it shows and the version it
// stands for.

#include <QtCore/QString>
#include <memory>

class KesVersion;

class KesHistoryItem {
public:
    virtual ~KesHistoryItem() = default;
    virtual QString historyItemDescription() const = 0;
    virtual std::shared_ptr<KesVersion> historyItemVersion() = 0;
};
