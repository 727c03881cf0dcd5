#pragma once
// Scanning a content-stream text with the table's own handlers, and reading
// the tree back: the painted layers in drawing order (groups walked into)
// and the issues the page recorded.

#include "PDF/VVPDFBezierLayer.h"
#include "PDF/VVPDFImageLayer.h"
#include "PDF/VVPDFTextLayer.h"
#include "VVPDFContentFixtures.h"

struct VVPDFScan {
    VVPDFTestPage page;
    VVPDFContentPtr content;
    const VVPDFGroupLayerPtr &root() const { return content->rootGroupLayer(); }
};

inline VVPDFScan vvScan(const QByteArray &stream, const QByteArray &resources = QByteArray(), const std::vector<QByteArray> &objects = {})
{
    VVPDFScan scan;
    scan.page = vvTestPage(stream, resources, objects);
    if (scan.page.page) scan.content = vvScannedContent(scan.page);
    return scan;
}

// Every layer that is not a group, in drawing order.
inline void vvCollectLeaves(const VVPDFLayerPtr &layer, std::vector<VVPDFLayerPtr> &leaves)
{
    if (auto group = std::dynamic_pointer_cast<VVPDFGroupLayer>(layer)) {
        for (const VVPDFLayerPtr &child : *group->sublayers()) vvCollectLeaves(child, leaves);
        return;
    }
    leaves.push_back(layer);
}

inline std::vector<VVPDFLayerPtr> vvLeaves(const VVPDFGroupLayerPtr &root)
{
    std::vector<VVPDFLayerPtr> leaves;
    vvCollectLeaves(root, leaves);
    return leaves;
}

template <class T>
std::vector<std::shared_ptr<T>> vvLeavesOf(const VVPDFGroupLayerPtr &root)
{
    std::vector<std::shared_ptr<T>> result;
    for (const VVPDFLayerPtr &leaf : vvLeaves(root))
        if (auto typed = std::dynamic_pointer_cast<T>(leaf)) result.push_back(typed);
    return result;
}

// Whether the page recorded an issue of the type with that sentence.
inline bool vvHasIssue(const VVPDFPagePtr &page, const QString &type, const QString &message)
{
    for (const VVPDFIssuePtr &issue : page->internalIssues())
        if (issue->type() == type && issue->message() == message) return true;
    return false;
}
