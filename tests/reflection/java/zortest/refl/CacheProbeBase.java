package zortest.refl;

/** Superclass of CacheProbe, scanned together with it. */
public class CacheProbeBase {
    public long depth;
}
