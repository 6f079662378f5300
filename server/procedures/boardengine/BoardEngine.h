#pragma once

#include "BoardCache.h"
#include "BoardReads.h"
#include "ProcedureSettings.h"

namespace qvserver
{

// The dispatcher's board reads from the board snapshots kept in a BoardCache, bounded by the
// settings' boardProcessBytes.
class BoardEngine final : public BoardReads
{
public:
    explicit BoardEngine(const ProcedureSettings& settings);

    Answer Read(ProcedureContext& context, const Procedure& definition, const Arguments& arguments,
                quint64 generation, bool onConnectionLoop) override;
    void RowChanged(ProcedureContext& context, qint32 contactSys) override;

private:
    BoardCache m_cache;
};

} // namespace qvserver
