#pragma once
// A document window maker for tests: hands each document to a function that
// answers its windows. Installed for a scope with
// KesInstalled<KesDocumentWindowMaker>::Override.

#include "platform/ui/KesDocumentWindowMaker.h"

#include <functional>
#include <utility>

class KesTestWindowMaker final : public KesDocumentWindowMaker {
public:
    using Function = std::function<std::vector<QWidget *>(KesPlatformDocument &)>;
    explicit KesTestWindowMaker(Function make) : m_make(std::move(make)) {}
    std::vector<QWidget *> makeWindows(KesPlatformDocument &document) override { return m_make(document); }

private:
    Function m_make;
};
