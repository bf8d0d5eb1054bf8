/*
 * Mixes inputs to outputs through a grid of cells, each with its own gain and delay. The matrix
 * creates the cells and keeps activeCells, the list of those that take part; a cell enters or
 * leaves that list in refresh, which also sizes its delay line. A change of size, gain, mode or
 * delay therefore takes full effect only after a refresh.
 */
#include "framework/frame/ChannelMatrix.h"

ChannelMatrixCell::ChannelMatrixCell (ChannelMatrix& owner, int cellRow, int cellColumn)
    : row (cellRow)
    , column (cellColumn)
    , matrix (owner)
{
}

bool ChannelMatrixCell::isInsideAndAudible() const noexcept
{
    // A cell with zero gain adds nothing and is left out, unless the mode keeps all cells active.
    return row < matrix.rowCount && column < matrix.columnCount
           && (gain != 0.0f || matrix.mode == ChannelMatrix::allCellsActive);
}

void ChannelMatrixCell::refresh()
{
    if (! isInsideAndAudible())
    {
        matrix.activeCells.removeAllInstancesOf (this);
        delayLine.setSize (1, 0);
        return;
    }

    // The old position could lie beyond the end of a shorter line.
    writePosition = 0;
    matrix.activeCells.addIfNotAlreadyThere (this);
    delayLine.setSize (1, delay, false, false, true);

    // setSize may reuse old memory, so stale audio is wiped; refreshing an active cell thus drops
    // the samples still in its line.
    if (! delayLine.hasBeenCleared())
        delayLine.clear();
}

void ChannelMatrixCell::process (const float* input, float* output, int numSamples, bool addToOutput) noexcept
{
    if (delay == 0)
    {
        if (addToOutput)
            juce::FloatVectorOperations::addWithMultiply (output, input, gain, numSamples);
        else
            juce::FloatVectorOperations::copyWithMultiply (output, input, gain, numSamples);

        return;
    }

    auto* line = delayLine.getWritePointer (0);

    // The line is a ring of exactly delay samples, read before it is overwritten. With a delay of
    // 3, input[0] goes into slot 0 and comes out at i = 3.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto delayed = gain * line[writePosition];
        line[writePosition] = input[i];

        if (++writePosition >= delay)
            writePosition = 0;

        output[i] = addToOutput ? output[i] + delayed : delayed;
    }
}

//==============================================================================
void ChannelMatrix::setSize (int rows, int columns)
{
    rowCount = juce::jmax (0, rows);
    columnCount = juce::jmax (0, columns);

    // The grid only grows: after shrinking, outer cells remain and are reused later, so getCell
    // can still return them.
    while (cellRows.size() < rowCount)
        cellRows.add (new juce::OwnedArray<ChannelMatrixCell>());

    for (int r = 0; r < rowCount; ++r)
    {
        auto& cells = *cellRows.getUnchecked (r);

        while (cells.size() < columnCount)
            cells.add (new ChannelMatrixCell (*this, r, cells.size()));
    }
}

ChannelMatrixCell* ChannelMatrix::getCell (int row, int column) const noexcept
{
    if (auto* cells = cellRows[row])
        return (*cells)[column];

    return nullptr;
}

void ChannelMatrix::setDelay (int samples)
{
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
        {
            auto* cell = getCell (r, c);
            cell->setDelay (samples);
            cell->refresh();
        }
}

void ChannelMatrix::refreshAll()
{
    // Visits every cell ever made, not just those inside the current size, so that outer cells
    // leave activeCells.
    for (auto* cells : cellRows)
        for (auto* cell : *cells)
            cell->refresh();
}
