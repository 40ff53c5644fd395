#pragma once

#include <QString>
#include <QVariant>

namespace morvalen {

// One prepared statement of either engine (see Statement.h, which is what the data layer uses).
class PreparedStatement {
public:
    virtual ~PreparedStatement() = default;

    virtual int parameterCount() const = 0;
    // The name of a parameter (1-based) without its colon; empty for a question mark.
    virtual QString parameterName(int index) const = 0;
    virtual void bind(int index, const QVariant& value) = 0;
    virtual bool step() = 0;
    virtual void reset() = 0;
    virtual int changedRows() const = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual QVariant value(int column) const = 0;
    virtual qint64 int64(int column) const = 0;
};

}  // namespace morvalen
