package com.zor.javazor;

/** Asks the native bridge library where the product's libraries are. */
public final class EBUtilities {
    private EBUtilities() {}

    /**
     * Looks up the product's bin directory.
     *
     * @param valueName the registry value to read below Software\Talvox\VYB, or null for the
     *     default lookup ("ZorDir", confirmed by "zor.dll")
     * @return the directory found, possibly empty, or null after a failure in the bridge
     */
    public static native String nativeQueryZORLibraryLocation(String valueName);
}
