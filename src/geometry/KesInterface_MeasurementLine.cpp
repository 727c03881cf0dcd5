#include "geometry/KesInterface_MeasurementLine.h"

#include "platform/core/KesFormat.h"

std::shared_ptr<const KesInterface_MeasurementLine> KesInterface_MeasurementLine::line(KesLine2D line, bool isMin)
{
    return std::make_shared<KesInterface_MeasurementLine>(line, isMin);
}

bool KesInterface_MeasurementLine::isEqual(const KesObject *other) const
{
    const auto *o = dynamic_cast<const KesInterface_MeasurementLine *>(other);
    return o && KesLine2DEqual(o->m_line, m_line) && o->m_isMin == m_isMin;
}

KesHashValue KesInterface_MeasurementLine::hash() const
{
    return KesHashCombine({KesLine2DHash(m_line), KesHashForInteger(m_isMin ? 1 : 0)});
}

QString KesInterface_MeasurementLine::description() const
{
    return KesFormat("<KesInterface_MeasurementLine %@ min=%d>", NSStringFromKesLine2D(m_line), m_isMin ? 1 : 0);
}

KesInterfacePtr KesInterface_MeasurementLine::equivalentInterfaceForModel(const KesModel *) const
{
    return std::static_pointer_cast<const KesInterface>(self());
}
