#pragma once
// Serves a movie's bytes from memory to whoever reads the movie, request by
// request: the content information (byte ranges supported, the type
// identifier, the length) and byte ranges clipped to the data. A range that
// starts at or past the end answers no bytes: the end of the file.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

struct KesVideoLoadingRequest {
    // The content-information part, filled when asked for.
    bool wantsContentInformation = false;
    bool byteRangeAccessSupported = false;
    QString contentType;
    qint64 contentLength = 0;
    // The data part.
    qint64 requestedOffset = 0;
    qint64 requestedLength = 0;
    QByteArray respondedData;
    bool finished = false;
};

class KesVideoLoader {
public:
    // The type identifier must not be null ("_UTI != nil").
    static std::shared_ptr<KesVideoLoader> videoLoaderWithData(const QByteArray &data, const QString &uti);
    KesVideoLoader(QByteArray data, QString uti);

    const QByteArray &data() const { return m_data; }
    const QString &UTI() const { return m_uti; }

    // Serves the request; false when it asks for no bytes (not served).
    bool shouldWaitForLoadingOfRequestedResource(KesVideoLoadingRequest &request) const;

private:
    QByteArray m_data;
    QString m_uti;
};

using KesVideoLoaderPtr = std::shared_ptr<KesVideoLoader>;
