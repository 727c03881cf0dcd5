#pragma once
// A file panel for tests: answers the open and save panels from lists given
// in advance (nullopt, as cancelled, once a list runs out) and records what
// each panel was asked. Installed for a scope with
// KesInstalled<KesFilePanel>::Override.

#include "platform/ui/KesFilePanel.h"

#include <deque>
#include <vector>

class KesTestFilePanel final : public KesFilePanel {
public:
    struct Request {
        QString title;
        QStringList types; // the open panel's types, or the save panel's one suffix
        QString suggestedName;
        QString directory;
        QWidget *parent = nullptr;
    };

    void answerOpenWith(std::optional<QUrl> url) { m_opens.push_back(std::move(url)); }
    void answerSaveWith(std::optional<QUrl> url) { m_saves.push_back(std::move(url)); }
    const std::vector<Request> &openRequests() const { return m_openRequests; }
    const std::vector<Request> &saveRequests() const { return m_saveRequests; }

    std::optional<QUrl> chooseFileToOpen(const QString &title, const QStringList &types, QWidget *parent) override
    {
        m_openRequests.push_back({title, types, QString(), QString(), parent});
        return next(m_opens);
    }

    std::optional<QUrl> chooseSaveURL(const QString &title, const QString &suffix, const QString &suggestedName, const QString &directory,
                                      QWidget *parent) override
    {
        m_saveRequests.push_back({title, QStringList{suffix}, suggestedName, directory, parent});
        std::optional<QUrl> url = next(m_saves);
        if (url) url = kesFilePanelWithSuffix(*url, suffix);
        return url;
    }

private:
    static std::optional<QUrl> next(std::deque<std::optional<QUrl>> &answers)
    {
        if (answers.empty()) return std::nullopt;
        std::optional<QUrl> answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }

    std::deque<std::optional<QUrl>> m_opens;
    std::deque<std::optional<QUrl>> m_saves;
    std::vector<Request> m_openRequests;
    std::vector<Request> m_saveRequests;
};
