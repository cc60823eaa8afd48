// The PC speaker's beep as a short tone. The sound is suspended between tones: a running
// AudioContext renders silence all the time.
export function createSound() {
  let audio = null;
  let tones = 0;
  return {
    // The page may sound only after the visitor has acted on it.
    allow() {
      if (audio !== null || !window.AudioContext) return;
      audio = new AudioContext();
      audio.suspend();
    },
    // The BIOS bell: the timer divisor 533h, about 896 Hz, for a fifth of a second.
    beep() {
      if (audio === null) return;
      audio.resume();
      const tone = audio.createOscillator();
      const volume = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 1193182 / 0x533;
      volume.gain.value = 0.05;
      tone.connect(volume).connect(audio.destination);
      tone.onended = () => {
        if (--tones === 0) audio.suspend();
      };
      ++tones;
      tone.start();
      tone.stop(audio.currentTime + 0.2);
    },
  };
}
