// The values that come with the built-in vocabulary lists, and the favourites a list shows
// until the user picks their own. Values are stored in English as written here.

export const builtinVocabValues: Readonly<Record<string, readonly string[]>> = {
  genre: [
    "Acoustic", "Ambient", "Blues", "Children / Kids", "Cinematic", "Classical", "Corporate",
    "Country / Western", "Disco", "Electronic", "Experimental / Abstract", "Folk / Acoustic",
    "Funk / Groove", "Hip-Hop / Rap", "Holiday / Seasonal", "House", "Indie", "Jazz", "Latin",
    "Lofi / Chill Beats", "Metal", "Percussion", "Pop", "Punk", "Reggae", "Rock", "Soul / R&B",
    "Soundtrack / Trailer", "Video Game", "World Beat",
  ],
  subgenre: [
    "Comedy", "Dramatic / Action / Adventure", "Epic Trailer", "Main Title", "Mystery",
    "Romantic / Sentimental", "Sci-Fi / Fantasy", "Suspense / Dark", "Motivational", "News",
    "Presentation", "Tech", "Atmospheres / Soundscapes", "Chill", "Drone", "Lounge", "Meditation",
    "New Age", "Abstract / IDM / Leftfield", "Breakbeat", "Dance / EDM", "Downtempo", "Drum & Bass",
    "Dubstep", "Electro", "Future Bass", "Hardstyle", "Minimal", "Phonk", "Synthwave", "Techno",
    "Trance", "Afro House", "Amapiano", "Deep House", "Progressive House", "Tech House",
    "Tropical House", "Boom Bap", "Contemporary RnB", "Gangsta", "Jazzy Hip Hop", "Lo-Fi Hip Hop",
    "Pop Rap", "Trap", "Blues Rock", "Folk Rock", "Hard Rock / Metal", "Indie / Alternative",
    "Lite Rock", "Progressive / Psychedelic", "Rock'n'Roll", "Bebop", "Big Band / Swing",
    "Contemporary Jazz", "Easy Listening", "Fusion", "Latin Jazz", "Smooth Jazz", "Baroque Period",
    "Classical Period", "Contemporary Classic", "Modern Era", "Orchestral", "Piano",
    "Romantic Period", "Funk", "Gospel", "Neo Soul", "Soul", "Black Metal", "Death Metal",
    "Doom Metal", "Heavy Metal", "Metalcore", "Nu Metal", "African", "Afrobeats", "Asian", "Celtic",
    "Indian", "Middle Eastern", "Reggaeton", "Bluegrass", "Country", "Folk",
  ],
  mood: [
    "Angry / Aggressive", "Anthemic", "Bittersweet", "Bright", "Busy / Frantic", "Calm", "Carefree",
    "Chasing", "Chill / Mellow", "Confident", "Dark", "Determined", "Dramatic / Emotional",
    "Dreamy", "Eccentric", "Elegant", "Epic / Powerful", "Euphoric", "Fear", "Floating",
    "Funny / Quirky", "Gentle / Soft", "Glamorous", "Groovy", "Happy / Cheerful",
    "Heavy / Ponderous", "Hopeful", "Inspiring / Uplifting", "Intense", "Laid Back", "Love",
    "Marching", "Mysterious", "Nostalgic", "Peaceful", "Playful", "Relaxing", "Restless",
    "Romantic", "Running", "Sad / Somber", "Scary", "Sensual / Sexy", "Sentimental", "Serious",
    "Smooth", "Sneaking", "Suspense / Tense", "Triumphant", "Upbeat / Energetic", "Weird",
  ],
  theme: [
    "Action", "Adventure", "Advertising", "Arts & Crafts", "Beauty", "Broadcast", "Business",
    "Celebration", "Club / Nightlife", "Comedy", "Cooking", "Corporate", "Documentary", "Drama",
    "Drone / Aerial", "Education", "Family", "Fashion", "Fitness", "Gaming", "Holiday", "Horror",
    "Kids", "Landscape", "Lifestyle", "Logo / Intro / Jingle", "Medical", "Meditation", "Montage",
    "Nature", "News", "Party", "Photography", "Podcast", "Product Review", "Promo", "Real Estate",
    "Romance", "Sci-Fi", "Science", "Slow Motion", "Social Media", "Sports", "Technology",
    "Time Lapse", "Trailer", "Travel", "Tutorial", "Urban / City", "Vlog", "Wedding", "Workout",
    "Worship",
  ],
  instruments: [
    "808 / Sub Bass", "Acoustic Guitar", "Bass", "Bells / Glockenspiel", "Brass", "Cello",
    "Choir / Vocal textures", "Claps & Snaps", "Drums", "Electric Guitar", "Electronic Drums",
    "Flute / Woodwinds", "Keys / Organ", "Orchestra", "Pads", "Percussion", "Piano", "Saxophone",
    "Strings", "Synth", "Ukulele", "Violin",
  ],
  vocals: [
    "Background vocals", "Duet / Group", "Female vocals", "Instrumental", "Male vocals",
    "Vocal samples",
  ],
  energy: ["Very low", "Low", "Medium", "High"],
  character: [
    "Atmospheric", "Bold", "Cool", "Cozy", "Digital", "Gritty", "Lush", "Luxurious", "Minimal",
    "Organic", "Polished", "Raw", "Sleek", "Sophisticated", "Sparkling", "Sparse", "Stylish",
    "Trendy", "Warm",
  ],
  era: [
    "1950s", "1960s", "1970s", "1980s", "1990s", "2000s", "2010s", "2020s", "Futuristic", "Modern",
    "Old School", "Retro", "Timeless", "Vintage",
  ],
};

// Favourites of a list that has no stored entry of its own.
export const defaultFavouriteValues: Readonly<Record<string, readonly string[]>> = {
  genre: [
    "Ambient", "Corporate", "Electronic", "Hip-Hop / Rap", "House", "Lofi / Chill Beats", "Pop",
  ],
  subgenre: ["Dance / EDM", "Dubstep", "Future Bass", "Lo-Fi Hip Hop", "Trap"],
  mood: [
    "Bright", "Calm", "Chill / Mellow", "Epic / Powerful", "Happy / Cheerful",
    "Inspiring / Uplifting", "Upbeat / Energetic",
  ],
  theme: ["Advertising", "Corporate", "Fitness", "Lifestyle", "Sports", "Travel", "Vlog"],
  instruments: ["808 / Sub Bass", "Bass", "Drums", "Pads", "Percussion", "Piano", "Synth"],
  vocals: ["Instrumental", "Female vocals", "Male vocals", "Vocal samples"],
  energy: ["Low", "Medium", "High"],
  character: ["Atmospheric", "Cozy", "Gritty", "Stylish", "Trendy", "Warm"],
  era: ["Modern", "Retro", "Futuristic", "Timeless"],
};
