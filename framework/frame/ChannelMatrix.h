#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class ChannelMatrix;

/** One route of a channel matrix, from a source channel (row) to a destination channel (column), with
    its own gain and delay line. */
class ChannelMatrixCell final
{
public:
    ChannelMatrixCell (ChannelMatrix& owner, int row, int column);

    /** Joins or leaves the matrix's active cells. An active cell restarts with exactly delay samples of
        silence (keeping memory that is large enough); an inactive one frees its delay line. */
    void refresh();

    /** Audio thread: numSamples of input through the delay line into output, weighted by the gain,
        overwriting output or adding to it. */
    void process (const float* input, float* output, int numSamples, bool addToOutput) noexcept;

    int getRow() const noexcept { return row; }
    int getColumn() const noexcept { return column; }
    int getDelay() const noexcept { return delay; }
    float getGain() const noexcept { return gain; }
    int getWritePosition() const noexcept { return writePosition; }
    const juce::AudioSampleBuffer& getDelayLine() const noexcept { return delayLine; }

    /** Takes effect at the next refresh. */
    void setDelay (int samples) noexcept { delay = juce::jmax (0, samples); }
    void setGain (float newGain) noexcept { gain = newGain; }

private:
    bool isInsideAndAudible() const noexcept;

    juce::AudioSampleBuffer delayLine { 1, 0 };
    int writePosition = 0;
    int delay = 0;
    float gain = 0.0f;
    const int row, column;
    ChannelMatrix& matrix;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelMatrixCell)
};

/** The cells of an audio connection by row and column, and which of them pass signal. */
class ChannelMatrix final
{
public:
    /** The mode in which every cell inside the matrix is active, whatever its gain. */
    static constexpr int allCellsActive = 2;

    ChannelMatrix() = default;

    /** Makes the cells a larger matrix needs. Cells outside a matrix that shrank are kept and leave
        the active cells at their next refresh. */
    void setSize (int rows, int columns);
    int getNumRows() const noexcept { return rowCount; }
    int getNumColumns() const noexcept { return columnCount; }

    void setMode (int newMode) noexcept { mode = newMode; }
    int getMode() const noexcept { return mode; }

    /** Null where no cell was ever made. */
    ChannelMatrixCell* getCell (int row, int column) const noexcept;

    /** Every cell inside the matrix gets the delay and is refreshed. */
    void setDelay (int samples);

    /** Refreshes every cell ever made, inside the matrix or not. */
    void refreshAll();

    const juce::Array<ChannelMatrixCell*>& getActiveCells() const noexcept { return activeCells; }

private:
    friend class ChannelMatrixCell;

    juce::OwnedArray<juce::OwnedArray<ChannelMatrixCell>> cellRows;
    juce::Array<ChannelMatrixCell*> activeCells;
    int mode = 0;
    int rowCount = 0;
    int columnCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelMatrix)
};
