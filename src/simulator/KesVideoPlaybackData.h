#pragma once
// The clock of one playing video fill or stroke while a prototype runs: the
// absolute time from which the video's own time counts, the absolute time of
// the last update, the video time shown then and whether the video was
// advancing. A plain value; an update answers a new one. The start is derived
// again from the video time last shown at every update, so a change of the
// paint's speed or delay continues from the picture on screen.

class KesPaintVideoAutomatic;

class KesVideoPlaybackData {
public:
    KesVideoPlaybackData() = default;
    KesVideoPlaybackData(double startTime, double currentAbsoluteTime, double currentEffectiveTime, bool isPlaying)
        : m_startTime(startTime), m_currentAbsoluteTime(currentAbsoluteTime), m_currentEffectiveTime(currentEffectiveTime), m_isPlaying(isPlaying)
    {
    }
    static KesVideoPlaybackData playbackDataWithStartTime(double startTime, double currentAbsoluteTime, double currentEffectiveTime, bool isPlaying)
    {
        return {startTime, currentAbsoluteTime, currentEffectiveTime, isPlaying};
    }

    double startTime() const { return m_startTime; }
    double currentAbsoluteTime() const { return m_currentAbsoluteTime; }
    double currentEffectiveTime() const { return m_currentEffectiveTime; }
    bool isPlaying() const { return m_isPlaying; }

    // The clock at absolute time t for the paint as it is now: a stopped paint
    // (speed 0) holds the video time last shown; a playing one advances from
    // it; a stopped clock whose paint plays again resumes from it.
    KesVideoPlaybackData updatingForNewCurrentAbsoluteTime(double t, const KesPaintVideoAutomatic &paint) const;

private:
    double m_startTime = 0;
    double m_currentAbsoluteTime = 0;
    double m_currentEffectiveTime = 0;
    bool m_isPlaying = false;
};
