package zortest.classes;

/** A class that is neither a Shape nor a subclass of one. */
public class Unrelated {
}
