// The vocabulary of name analysis: word lists (lower case, matched against normalised
// words), folder-name classes and the patterns, each compiled once. None of the patterns
// carries the global flag, so `test` keeps no state between calls.

const words = (list: string): ReadonlySet<string> => new Set(list.split(", "));

// Words a file name may carry before the track's name.
export const leadingVersionWords = words(
  "full, short, shorts, main, loop, loops, instrumental, inst, underscore, extended, edit, radio, version, alt, alternative, mix, master, mastered, final, stem, stems, sec, s",
);

// Words that may follow a track's name in a version's file name.
export const versionWords = words(
  "full, main, short, long, loop, loops, instrumental, inst, underscore, extended, ext, edit, edited, radio, version, ver, vers, alt, alternative, alternate, mix, mixed, mixdown, master, mastered, final, finished, render, rendered, export, bounce, bounced, demo, preview, clean, dirty, explicit, acoustic, stripped, sting, stinger, bumper, intro, outro, cut, cutdown, cutdowns, teaser, ending, original, orig, new, old, project, stereo, mono, hq, wav, mp3, aiff, aif, flac, nolead, no, without, acapella, sec, secs, second, seconds, s, min, mins, minute, minutes, khz, bit, bits, take",
);

export const stemPartWords = words(
  "kick, snare, hat, hihat, hats, clap, claps, perc, percussion, drums, drum, bass, 808, sub, vox, vocal, vocals, voice, guitar, gtr, piano, keys, synth, synths, pad, pads, lead, strings, brass, fx, sfx",
);

// Never taken as a platform word.
export const notPlatformWords = words("other, render, renders, source, stems, stem, masters, master, mix, mixes, audio, wav, mp3, backup");

// A folder of samples, presets or backups: nothing below it is music of the catalogue.
export const libraryFolderNames = words(
  "backup, backups, history, session file backups, project file backups, ableton project info, samples, user library, presets, sounds, splice, loopcloud, sample library, packs, kits, one shots, income sounds, trash, trashes",
);

// Folders in which a DAW keeps takes and recordings.
export const recordingFolderNames = words(
  "audio, audio files, media, recordings, recorded, processed, imported, collected, freeze files, edits, consolidated files, processed files",
);

// A folder name that says nothing about the track.
export const genericFolderNames = words(
  "other, others, final, finals, render, renders, bounce, bounces, bounced files, export, exports, mixdown, mixdowns, master, masters, wav, mp3, versions, mixes, output, release, stems, stem",
);

// Project files, in the order the project-file dialog lists them.
export const projectExtensions: readonly string[] = [
  "als",
  "flp",
  "logicx",
  "cpr",
  "npr",
  "rpp",
  "ptx",
  "song",
  "bwproject",
  "reason",
  "aup3",
  "ardour",
  "dawproject",
];

// The DAW named by each project extension.
export const projectApps: ReadonlyMap<string, string> = new Map([
  ["als", "Ableton Live"],
  ["flp", "FL Studio"],
  ["logicx", "Logic Pro"],
  ["cpr", "Cubase"],
  ["npr", "Nuendo"],
  ["rpp", "Reaper"],
  ["ptx", "Pro Tools"],
  ["song", "Studio One"],
  ["bwproject", "Bitwig Studio"],
  ["reason", "Reason"],
  ["aup3", "Audacity"],
  ["ardour", "Ardour"],
  ["dawproject", "DAW project"],
]);

export const versionSuffixWord =
  /^(master(ed)?|mixdown|final|render|export|bounce|instrumental|underscore|no[-\s]?lead|nolead|loop\s*\d*|v\s*\d+(\.\d+)?|ver\s*\d+|\d{1,3}\s*(s|sec|secs|second|seconds)|\d{2}\s*bits?|\d{2,3}(\.\d)?\s*k(hz)?|wav|mp3|aiff?|flac)$/i;

const versionTailAlternation =
  "full|main|extended|long|short|loop|instrumental|inst|underscore|nolead|radio|clean|dirty|alt|alternate|acoustic|stripped|sting|bumper|intro|outro|edit|cut|mix|mixdown|version|master(?:ed)?|final|render|export|bounce|demo|copy|new|old|us|no|guitars?|vocals?|drums?|bass|piano|keys|lead|melody|synths?|strings|brass|perc(?:ussion)?|fx";

// Items of a version tail text, each followed by a run of blanks, underscores or hyphens
// or by the end; a number of 1 to 3 digits may carry a unit.
export const versionTailText = new RegExp(
  `^(?:(?:${versionTailAlternation}|\\d{1,3}(?:\\s*(?:seconds|second|secs|sec|s|mins|min|m))?)(?:[\\s_-]+|$))+$`,
  "i",
);

export const audioExtension = /\.(wav|mp3|aiff?|flac|m4a|ogg|opus|wma)$/i;
export const wideAudioExtension = /\.(wav|mp3|aiff?|flac|m4a|ogg|opus|wma|aac)$/i;
export const playableExtension = /\.(mp3|wav|flac|aiff?|m4a|ogg)$/i;
export const archiveExtension = /\.(zip|rar|7z)$/i;
export const projectExtension = new RegExp(`\\.(${projectExtensions.join("|")})$`, "i");

export const unitWord = /^(s|sec|secs|second|seconds|min|mins|minute|minutes|khz|k|bit|bits)$/;

// Allowed in a version tail only right after "no" or "without".
export const instrumentWord =
  /^(drums?|bass|vocals?|vox|leads?|guitars?|piano|keys|melody|synths?|strings|brass|perc|percussion|fx|pads?|chords|808s?|kick|beat|beats|other|others|instruments?|otherinstruments)$/;

// A single such word after the name ends the name cleanly.
export const stemPartWord =
  /^(kick|snare|hat|hihat|hats|clap|claps|perc|percussion|drums?|bass|808|sub|vox|vocals?|voice|guitar|gtr|piano|keys|synths?|pads?|lead|strings|brass|fx|sfx)$/;

// A file whose leftover words are all neutral is the Main version.
export const neutralWords =
  /^(mix|mixed|mixdown|master|mastered|premaster|premastered|limited|unlimited|copy|final|finished|render|rendered|export|bounce|bounced|stereo|hq|wav|mp3|aiff|aif|flac|new|v\d+|ver\d+|\d+k|\d+khz|\d+bits?|bit|bits|khz|version|ver|track)$/;

export const genericRenderNames = /^(mixdown|master|mastered|main|main version|full|final|render|export|bounce|output 1 2|untitled)$/;

// A one-word title that names a sample's part, not a song.
export const samplePartWords =
  /^(kick|snare|hat|hats|hihat|clap|perc|bass|808|vocal|vox|fx|pad|drum|drums|chord|chords|melody|lead|synth|piano|guitar|loop|fill|riser)$/;

export const backupNamePattern =
  /\[\d{4}-\d{2}-\d{2}[ _]?\d{4,6}\]|\(bu\)|\bbackup\b|\bautosave[d]?\b|overwritten at|\.bak(\.\d+)?$/i;

const copyWords = "(?:copy|копия|kopia|kopie|copia|copie)";
// " copy", " copy 2", " Копия3" at the end of a stem.
export const copySuffix = new RegExp(`\\s${copyWords}(?:\\s?\\d+)?$`, "iu");
// " - Copy", " - Copy (2)" at the end of a stem.
export const bracketCopySuffix = new RegExp(`\\s-\\s${copyWords}(?:\\s?\\(\\d+\\))?$`, "iu");
export const copySuffixRuns = new RegExp(`(?:\\s${copyWords}(?:\\s?\\d+)?)+$`, "iu");

export const projectSuffixPattern =
  /\s*(\((?:shorts?|short version|stock version|copy|bu|final project[^)]*)\)|\s+copy(?:\s\d+)?|\s+v\d+|_\d+|-\d{2})$/i;

export const datePrefixPattern = /^\[?\d{4}[-._]\d{2}[-._]\d{2}\]?[\s_-]*/;

export const stemsWordPattern = /(^| )(stems?|trackouts?|track outs?|multitracks?|multi tracks?|splits)( |$)/;

const stemsFolderWords = "stems?|multi ?tracks?|track ?outs?|splits?";
export const stemsFolderWord = new RegExp(`(^| )(${stemsFolderWords})( |$)`);
export const stemsFolderWordAlone = new RegExp(`^(?:${stemsFolderWords})$`);
export const stemsFolderWordFirst = new RegExp(`^(?:${stemsFolderWords}) (.+)$`);
export const stemsFolderWordLast = new RegExp(`^(.+) (?:${stemsFolderWords})$`);

export const stemsArchiveWords = /(^| )(stems?|multi ?tracks?|track ?outs?)( |$)/;

// A project named only by a date.
export const dateProjectPattern = /^(?:project|session|song|untitled)?\s?\d{6,8}(?:\s\d{1,3})?$/;

// A watermarked preview render.
export const previewPattern = /(^|[\s_-])(preview|watermark(ed)?)$/i;

// 'author_title' or 'author - title'.
export const authorTitlePattern = /^(.+?)(?:_|\s[-–]\s)(.+)$/;
