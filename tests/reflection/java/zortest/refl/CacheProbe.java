package zortest.refl;

/** Queried only by the cache test, so that its first scan can be observed. */
public class CacheProbe extends CacheProbeBase {
    public int probe(int v) { return v; }
}
